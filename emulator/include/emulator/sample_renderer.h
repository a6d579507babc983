// The sample renderer: one chunk of PCM from the registers as they stand,
// three voices mixed through the conversion table at 8 or 16 bits.
#pragma once

#include <cstdint>

#include "emulator/chip_emulator.h"

inline constexpr float kToneStepBase = 24159191040.0f;   // 45 x 2^29
inline constexpr uint32_t kNoiseStepBase = 0x5A000;      // 5.625 noise entries a sample at period 1
inline constexpr uint32_t kEnvelopeStepBase = 0x5A0000;  // 90 envelope steps a sample at period 1

// Renders chip.chunkLength samples (1 to 441) at chip.outputCursor and moves
// the cursor past them.
void renderChunk(ChipEmulator& chip);

// The tone phase step of a period: kToneStepBase / period in single
// precision, its low 32 bits; 0 for period 0.
uint32_t toneStep(int period);
// The same with another base (a chip retuned by setChipClock).
uint32_t toneStepAt(float base, int period);
