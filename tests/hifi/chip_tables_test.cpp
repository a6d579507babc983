// Checks the hi-fi model's tables: the DAC levels 1.5 dB apart with the two
// lowest silent, fixed volumes on the odd steps, the 16 envelope shapes over
// their four ramps, and the sample byte to volume map.
#include <gtest/gtest.h>

#include <cmath>

#include "hifi/chip_tables.h"

namespace {

TEST(HifiTables, LevelsStepByOneAndAHalfDecibelsFromFullScaleDown) {
    const float* levels = hifiLevelTable();
    EXPECT_FLOAT_EQ(levels[31], 1.0f);
    EXPECT_NEAR(levels[29], 0.707946, 1e-6);  // -3 dB
    EXPECT_NEAR(levels[27], 0.501187, 1e-6);  // -6 dB
    EXPECT_NEAR(levels[11], 0.031623, 1e-6);  // -30 dB
    EXPECT_NEAR(levels[2], 0.0066834, 1e-7);  // -43.5 dB, the quietest that sounds
    EXPECT_EQ(levels[1], 0.0f);
    EXPECT_EQ(levels[0], 0.0f);
    for (int step = 3; step < kHifiLevelCount; ++step) {
        EXPECT_NEAR(20.0 * std::log10(levels[step] / levels[step - 1]), 1.5, 1e-5) << "step " << step;
    }
}

TEST(HifiTables, FixedVolumesSitOnTheOddSteps) {
    EXPECT_EQ(hifiFixedVolumeStep(0), 1);
    EXPECT_EQ(hifiFixedVolumeStep(7), 15);
    EXPECT_EQ(hifiFixedVolumeStep(15), 31);
    EXPECT_EQ(hifiFixedVolumeStep(0x1F), 31);  // the envelope bit is not a level
}

// Walk positions at the start and end of each of the four ramps.
struct ShapeCase {
    int shape;
    uint8_t steps[8];  // at positions 0, 31, 32, 63, 64, 95, 96, 127
};

constexpr int kProbes[8] = {0, 31, 32, 63, 64, 95, 96, 127};

constexpr ShapeCase kShapes[] = {
    {0, {31, 0, 0, 0, 0, 0, 0, 0}},     {3, {31, 0, 0, 0, 0, 0, 0, 0}},
    {4, {0, 31, 0, 0, 0, 0, 0, 0}},     {7, {0, 31, 0, 0, 0, 0, 0, 0}},
    {8, {31, 0, 31, 0, 31, 0, 31, 0}},  {9, {31, 0, 0, 0, 0, 0, 0, 0}},
    {10, {31, 0, 0, 31, 31, 0, 0, 31}}, {11, {31, 0, 31, 31, 31, 31, 31, 31}},
    {12, {0, 31, 0, 31, 0, 31, 0, 31}}, {13, {0, 31, 31, 31, 31, 31, 31, 31}},
    {14, {0, 31, 31, 0, 0, 31, 31, 0}}, {15, {0, 31, 0, 0, 0, 0, 0, 0}},
};

TEST(HifiTables, EnvelopeShapesOverFourRamps) {
    for (const ShapeCase& c : kShapes) {
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(hifiEnvelopeStep(c.shape, kProbes[i]), c.steps[i])
                << "shape " << c.shape << " position " << kProbes[i];
        }
    }
}

TEST(HifiTables, RampsMoveOneStepAtATime) {
    for (int position = 0; position < 32; ++position) {
        EXPECT_EQ(hifiEnvelopeStep(8, position), 31 - position);
        EXPECT_EQ(hifiEnvelopeStep(12, position), position);
        EXPECT_EQ(hifiEnvelopeStep(10, 32 + position), position);  // second ramp of 10 rises
        EXPECT_EQ(hifiEnvelopeStep(14, 32 + position), 31 - position);
    }
}

// The shapes 0-3 and 4-7 differ from each other only in the attack bit.
TEST(HifiTables, ShapesWithoutContinueEndSilentWhateverTheirLowBits) {
    for (int position = 0; position < kHifiEnvelopeWalk; ++position) {
        for (int shape = 1; shape < 4; ++shape) {
            EXPECT_EQ(hifiEnvelopeStep(shape, position), hifiEnvelopeStep(0, position));
            EXPECT_EQ(hifiEnvelopeStep(4 + shape, position), hifiEnvelopeStep(4, position));
        }
    }
}

TEST(HifiTables, SampleBytesPlayLinearlyThroughTheLogarithmicDac) {
    EXPECT_EQ(hifiSampleByteVolume(0), 0);
    EXPECT_EQ(hifiSampleByteVolume(64), 11);   // 0.251 of full scale: step 23, -12 dB
    EXPECT_EQ(hifiSampleByteVolume(128), 13);  // the zero line: step 27, -6 dB
    EXPECT_EQ(hifiSampleByteVolume(255), 15);
    const float* levels = hifiLevelTable();
    for (int byte = 1; byte < 256; ++byte) {
        const int volume = hifiSampleByteVolume(static_cast<uint8_t>(byte));
        EXPECT_GE(volume, hifiSampleByteVolume(static_cast<uint8_t>(byte - 1)));
        // No other volume comes nearer to the byte's linear amplitude.
        const double miss = std::abs(levels[hifiFixedVolumeStep(volume)] - byte / 255.0);
        for (int other = 0; other < 16; ++other) {
            EXPECT_LE(miss, std::abs(levels[hifiFixedVolumeStep(other)] - byte / 255.0) + 1e-9);
        }
    }
}

}  // namespace
