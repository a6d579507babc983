// The song image: a decompressed YM2/YM3 member rearranged into frames, the
// one song the program holds.
#pragma once

#include <cstdint>

#include "common/song_types.h"
#include "emulator/chip_emulator.h"

// The program's one song, in static storage.
SongImage& theSong();

void releaseSong(SongImage& song);
// Checks the magic, builds the frames and puts the chip's song position at
// frame 0. Takes ownership of member (allocated with new[]) in every case.
LoadError buildSongImage(ChipEmulator& chip, SongImage& song, uint8_t* member, int32_t size);
