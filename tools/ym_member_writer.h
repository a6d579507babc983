// A song being composed, as register frames, and the writer of the raw YM
// member: the magic, then the 14 register streams one after another.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using ChipFrame = std::array<uint8_t, 14>;

struct ComposedSong {
    bool digiDrums = false;  // "YM2!" with DigiDrums on voice C, else "YM3!"
    std::vector<ChipFrame> frames;
};

// A song of count silent frames: every tone and noise off, volumes 0, and
// R13 = 0xFF so that no frame restarts the envelope unless asked to.
ComposedSong silentSong(bool digiDrums, int count);

// Writes the song's YM member to path; false if that fails.
bool writeYmMember(const std::string& path, const ComposedSong& song);
