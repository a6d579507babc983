// Reading an SNDH file: unpacked from Pack-Ice where it is packed (our own
// decoder), then its tag header parsed within bounds. Every failure is a
// code with words; no input can make the reader run long or allocate
// beyond the bounds below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sndh/sndh_song.h"

// An Atari ST had at most 4 MiB of RAM: no replay program is larger.
inline constexpr size_t kSndhLargestProgram = 4u * 1024 * 1024;
// Tags lie at the start of the file; the search for them stops here.
inline constexpr size_t kSndhHeaderSearch = 64u * 1024;

enum class SndhError : uint8_t {
    Ok,
    NotSndh,         // neither Pack-Ice data nor "SNDH" at offset 12
    DamagedPacking,  // Pack-Ice data that do not unpack
    TooLarge,        // the program is above kSndhLargestProgram
    DamagedHeader,   // a tag that contradicts itself or the file
};

struct SndhReadResult {
    SndhError error = SndhError::Ok;
    std::string detail;  // what exactly, in words, for a failure
};

// Whether the first bytes are an SNDH song's or Pack-Ice data ("ICE!" or
// "Ice!"), without reading further.
bool looksLikeSndh(const uint8_t* bytes, size_t size);
SndhReadResult readSndh(const uint8_t* bytes, size_t size, SndhSong& song);
const char* sndhErrorText(SndhError error);
// "VBL", "Timer A" ... for showing a tick.
const char* sndhTimerName(SndhTimer timer);
