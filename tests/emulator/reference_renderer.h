// The renderer's reference form, one loop per voice mode, written as plainly
// as the arithmetic reads. Tests and benchmarks check the playback renderer
// against it; the program itself never uses it.
#pragma once

#include <cstdint>

#include "emulator/chip_emulator.h"

// The same chunk as renderChunk, voice by voice, then mixed.
void renderChunkPerMode(ChipEmulator& chip);
// Fills the first chip.chunkLength entries of buffer with the voice's levels.
void renderVoice(ChipEmulator& chip, int voice, int32_t* buffer);
// Writes chip.chunkLength samples from the three voice buffers.
void mixTo8Bit(ChipEmulator& chip, uint8_t* out);
void mixTo16Bit(ChipEmulator& chip, uint8_t* out);
