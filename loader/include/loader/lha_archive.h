// The LHA archive reader: the level-0 "-lh5-" header of the first member,
// its packed bytes, and their decoding into a buffer for the caller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/song_types.h"

// The largest member the reader unpacks: 256 MiB, over a hundred hours of
// song. A header that declares more (a few kilobytes of lh5 data can
// legally declare gigabytes) is refused before anything is allocated, as an
// allocation that fails: OutOfMemory.
inline constexpr uint32_t kMaxMemberBytes = 256u << 20;

// On Ok, *buffer (new[]) holds *size unpacked bytes and belongs to the
// caller; on any other result *buffer is null and *size 0.
LoadError readLhaArchive(const char* path, int32_t* size, uint8_t** buffer);
// The same read from an archive already in memory (tests, fuzzing, tools).
LoadError readLhaArchiveFromMemory(const uint8_t* bytes, size_t length, int32_t* size, uint8_t** buffer);
