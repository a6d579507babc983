// Turns the drum recipes into the bytes of the DigiDrum bank: unsigned 8-bit,
// zero line 128, peaks clipped, every sound ending in a silent tail.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/drum_kit.h"

inline constexpr int kSilentTail = 8;
inline constexpr int kBankBytes = 24757;

// Bytes of one sound made from its recipe (not for copies).
std::vector<uint8_t> renderDrum(const DrumRecipe& recipe, uint32_t seed);

// b -> 128 + c x (b - 128), rounded to the nearest byte.
uint8_t scaleAboutZeroLine(uint8_t byte, float scale);

// All 40 sounds back to back in sample-number order.
std::vector<uint8_t> buildDigiDrumBank();
