// The frame interpreter: renders a song's samples chunk by chunk, applies its
// register frames at 50 a second, loops at the end, and keeps the position.
#pragma once

#include <cstdint>

#include "common/song_types.h"
#include "emulator/chip_emulator.h"

// Writes count samples at out at the chip's output width, applying a frame
// every 441 samples, counted across calls.
void render(ChipEmulator& chip, const SongImage& song, uint8_t* out, int count);
void applyFrame(ChipEmulator& chip, const SongImage& song);
// Writes one frame's registers R0 to R13 into the chip by the format's rules
// (applyFrame's work without the song position), for other song players.
void applyRegisters(ChipEmulator& chip, const uint8_t* registers, SongFormat format);
float positionSeconds(const ChipEmulator& chip);
int32_t frameCount(const SongImage& song);
void seekSeconds(ChipEmulator& chip, const SongImage& song, float seconds);
