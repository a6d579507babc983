// A song file's bytes, read without ever blocking for long: a regular file
// as it is, a pipe or device (a FIFO without a writer, a terminal) opened
// without waiting and read within a bounded wait, so that a player's
// engine never hangs on a file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/read_song.h"
#include "growing_bytes.h"

// How long, in all, a read waits for a pipe's or device's bytes.
inline constexpr int kSourceWaitMilliseconds = 500;

// Reads path into bytes; above limit bytes it is TooLarge (a regular file
// from its size, unread; a pipe when it passes the limit).
SongReadResult readFileBytes(const char* path, uint64_t limit, GrowingBytes& bytes);

// The first bytes of a regular file (up to count) and its size; false for a
// file that cannot be opened or is not a regular file.
bool readFileHead(const char* path, uint8_t* head, size_t count, size_t& got, uint64_t& size);
