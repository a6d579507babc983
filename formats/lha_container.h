// The LHA container as this path reads it: the first member's header at
// level 0, 1 or 2, its "-lh5-" or "-lh0-" data, unpacked and checked
// against the header's CRC-16.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/read_song.h"
#include "growing_bytes.h"

// An LHA member header begins with a method id "-l??-" at offset 2.
bool looksLikeLhaArchive(const uint8_t* bytes, size_t size);

// Unpacks the first member into member and notes the container in storage.
// A member declared above memberLimit bytes is refused before allocation;
// the member grows as it unpacks.
SongReadResult unpackLhaMember(const uint8_t* bytes, size_t size, uint64_t memberLimit, GrowingBytes& member,
                               SongStorage& storage);
