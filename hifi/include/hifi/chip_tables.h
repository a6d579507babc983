// Fixed tables of the hi-fi YM2149 model: the DAC's 32 output levels, the
// 16 envelope shapes as walks over those levels, and the map from 8-bit
// sample bytes to the 4-bit volume a sample player writes.
#pragma once

#include <cstdint>

inline constexpr int kHifiLevelCount = 32;
// An envelope walk: four ramps of 32 steps; after the fourth it goes back to
// the third, so ramps three and four repeat while the shape stays.
inline constexpr int kHifiRampSteps = 32;
inline constexpr int kHifiEnvelopeWalk = 4 * kHifiRampSteps;
inline constexpr int kHifiEnvelopeLoop = 2 * kHifiRampSteps;

// Output of one voice for each DAC step 0..31, 1.0 the loudest.
const float* hifiLevelTable();

// The DAC step a fixed volume 0..15 sounds at: the odd step 2 x volume + 1.
constexpr int hifiFixedVolumeStep(int volume) {
    return 2 * (volume & 0x0F) + 1;
}

// The DAC step of envelope shape 0..15 at walk position 0..127, and the
// whole walk of a shape.
uint8_t hifiEnvelopeStep(int shape, int position);
const uint8_t* hifiEnvelopeWalk(int shape);

// The volume register value (0..15, fixed level) that plays a sample byte.
uint8_t hifiSampleByteVolume(uint8_t byte);
