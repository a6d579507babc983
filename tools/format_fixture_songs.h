// The small songs behind the fixtures of the newer formats: each shows one
// thing (an effect, a drum encoding, a clock, a rate, a layout, a loop).
#pragma once

#include <string>
#include <vector>

#include "tools/ym_song_writer.h"

struct FixtureSong {
    std::string name;             // file name without extension
    std::vector<uint8_t> member;  // the unpacked member
};

// Every fixture song, in the order of the fixture README.
std::vector<FixtureSong> formatFixtureSongs();

// A tone period for a note number (A4 = 69) on a chip clocked at clockHz.
int tonePeriodAt(int note, uint32_t clockHz);
