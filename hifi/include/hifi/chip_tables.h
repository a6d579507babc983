// Fixed tables of the hi-fi YM2149 model: the DAC's 32 output levels, the
// 16 envelope shapes as walks over those levels, and the map from 8-bit
// sample bytes to the 4-bit volume a sample player writes.
#pragma once

#include <array>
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

// The volume register value (0..15, fixed level) that plays a sample byte
// on the ideal chip (the zero line 128 at volume 13: step 27, -6 dB), and
// the whole map of 256 bytes.
inline constexpr int kHifiSampleByteCount = 256;
uint8_t hifiSampleByteVolume(uint8_t byte);
const uint8_t* hifiSampleByteVolumes();
// The same map for another level table (per DAC step): the volume whose
// level comes nearest each byte read as a linear amplitude, byte / 255.
std::array<uint8_t, kHifiSampleByteCount> buildByteVolumes(const float* levels);
