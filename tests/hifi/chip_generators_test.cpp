// Checks the hi-fi chip's generators over long runs at 2 MHz (250,000 steps
// a second): tone edges every period steps, noise from the 17-bit register
// every 2 x period steps, envelope steps every period steps, none drifting;
// the mixer's gates, and a voice with tone and noise off holding its level.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/hifi/hifi_fixture.h"

namespace {

constexpr int64_t kStepsPerSecond = kHifiDefaultClock / 8;

// Voice A at full volume, tone only: silent for the first half period, then
// it flips every `period` steps; over a minute every edge falls on a
// multiple of the period and none is missing.
TEST(HifiGenerators, ToneEdgesFallOnEveryPeriodForAMinute) {
    for (const int period : {42, 1000, 4095}) {
        HifiChip chip = chipWith({{0, static_cast<uint8_t>(period)},
                                  {1, static_cast<uint8_t>(period >> 8)},
                                  {7, kToneAOnly},
                                  {8, 15}});
        const int64_t total = 60 * kStepsPerSecond;
        int64_t edges = 0;
        int64_t misplaced = 0;
        float previous = 0.0f;
        visitSteps(chip, total, [&](int64_t step, float value) {
            if (step == 0) {
                EXPECT_EQ(value, 0.0f);
            }
            if (step > 0 && value != previous) {
                ++edges;
                if (step % period != 0) ++misplaced;
            }
            previous = value;
        });
        EXPECT_EQ(misplaced, 0) << "period " << period;
        EXPECT_EQ(edges, (total - 1) / period) << "period " << period;
        // clock / (16 x period): 42 gives 2976.19 Hz, two edges a cycle.
        EXPECT_NEAR(edges / 2.0 / 60.0, kHifiDefaultClock / (16.0 * period), 1.0 / 60.0);
    }
}

TEST(HifiGenerators, TonePeriodZeroCountsAsOne) {
    HifiChip zero = chipWith({{7, kToneAOnly}, {8, 15}});
    HifiChip one = chipWith({{0, 1}, {7, kToneAOnly}, {8, 15}});
    const std::vector<float> out = runSteps(zero, 1000);
    EXPECT_EQ(out, runSteps(one, 1000));
    EXPECT_EQ(changeSteps(out).size(), 999u);
}

// A shorter period written mid-count flips at the next step, as the chip's
// counter is already past it; a longer one counts on from where it was.
TEST(HifiGenerators, PeriodWrittenMidCountKeepsTheCount) {
    HifiChip shorter = chipWith({{0, 100}, {7, kToneAOnly}, {8, 15}});
    runSteps(shorter, 60);
    hifiWriteRegister(shorter, 0, 50);
    EXPECT_EQ(changeSteps(runSteps(shorter, 200)), (std::vector<int64_t>{1, 51, 101, 151}));

    HifiChip longer = chipWith({{0, 100}, {7, kToneAOnly}, {8, 15}});
    runSteps(longer, 60);
    hifiWriteRegister(longer, 0, 150);
    EXPECT_EQ(changeSteps(runSteps(longer, 400)), (std::vector<int64_t>{90, 240, 390}));
}

// Noise output (bit 0 of the register, which starts at 1) for each noise tick.
std::vector<int> noiseTicks(int noisePeriod, int ticks) {
    HifiChip chip = chipWith({{6, static_cast<uint8_t>(noisePeriod)}, {7, kNoiseAOnly}, {8, 15}});
    const std::vector<float> out = runSteps(chip, 2 * noisePeriod * ticks);
    std::vector<int> bits;
    for (int t = 0; t < ticks; ++t)
        bits.push_back(out[static_cast<size_t>(2 * noisePeriod * t)] > 0.0f ? 1 : 0);
    return bits;
}

// The seed's bit reaches bit 0 after 16 more ticks (tick 17); passing bit 3
// at tick 14 it fed a new bit in at the top, which arrives at tick 31.
TEST(HifiGenerators, NoiseStartsFromItsSeed) {
    const std::vector<int> bits = noiseTicks(1, 40);
    for (int t = 0; t < 40; ++t) {
        const bool one = t == 0 || t == 17 || t == 31 || t == 34;
        EXPECT_EQ(bits[t], one ? 1 : 0) << "tick " << t;
    }
}

// A 17-bit register with feedback from bits 0 and 3 runs through all
// 2^17 - 1 nonzero states: the output repeats after 131071 ticks and holds
// 65536 ones in each cycle.
TEST(HifiGenerators, NoiseRepeatsAfterTheFullCycleOfItsRegister) {
    const int cycle = 131071;
    const std::vector<int> bits = noiseTicks(1, 2 * cycle);
    int ones = 0;
    for (int t = 0; t < cycle; ++t) {
        ones += bits[t];
        ASSERT_EQ(bits[t], bits[t + cycle]) << "tick " << t;
    }
    EXPECT_EQ(ones, 65536);
}

// Noise at clock / (16 x period): its changes fall on multiples of 2 x period
// steps for a minute at period 31, and 0 counts as 1.
TEST(HifiGenerators, NoiseChangesOnlyOnItsTicks) {
    HifiChip chip = chipWith({{6, 31}, {7, kNoiseAOnly}, {8, 15}});
    int64_t misplaced = 0;
    int64_t changes = 0;
    float previous = 0.0f;
    visitSteps(chip, 60 * kStepsPerSecond, [&](int64_t step, float value) {
        if (step > 0 && value != previous) {
            ++changes;
            if (step % 62 != 0) ++misplaced;
        }
        previous = value;
    });
    EXPECT_EQ(misplaced, 0);
    EXPECT_GT(changes, 60 * kStepsPerSecond / 62 / 4);  // about half the ticks change the bit

    HifiChip zero = chipWith({{7, kNoiseAOnly}, {8, 15}});
    HifiChip one = chipWith({{6, 1}, {7, kNoiseAOnly}, {8, 15}});
    EXPECT_EQ(runSteps(zero, 5000), runSteps(one, 5000));
}

// Shape 8 (falling ramps) at envelope period 3, voice A held at the envelope
// with tone and noise off: step s sounds at DAC step 31 - (s / 3 mod 32), for
// a minute; a whole ramp lasts 256 x 3 / 2 MHz = 96 steps.
TEST(HifiGenerators, EnvelopeStepsEveryPeriodForAMinute) {
    HifiChip chip = chipWith({{7, kAllOff}, {8, 0x10}, {11, 3}, {12, 0}, {13, 8}});
    int64_t wrong = 0;
    visitSteps(chip, 60 * kStepsPerSecond, [&](int64_t step, float value) {
        if (value != voiceAt(31 - static_cast<int>((step / 3) % 32))) ++wrong;
    });
    EXPECT_EQ(wrong, 0);
}

// Shape 10 with a period of 0 (counted as 1) and one of 65535: a falling
// ramp then a rising one, 32 steps each.
TEST(HifiGenerators, EnvelopePeriodsAtTheirLimits) {
    HifiChip fast = chipWith({{7, kAllOff}, {8, 0x10}, {13, 10}});
    const std::vector<float> out = runSteps(fast, 64);
    for (int s = 0; s < 32; ++s) {
        EXPECT_EQ(out[s], voiceAt(31 - s));
        EXPECT_EQ(out[32 + s], voiceAt(s));
    }
    HifiChip slow = chipWith({{7, kAllOff}, {8, 0x10}, {11, 0xFF}, {12, 0xFF}, {13, 10}});
    std::vector<int64_t> changes;
    float previous = -1.0f;
    visitSteps(slow, 3 * 65535 + 1, [&](int64_t step, float value) {
        if (value != previous && step > 0) changes.push_back(step);
        previous = value;
    });
    EXPECT_EQ(changes, (std::vector<int64_t>{65535, 131070, 196605}));
}

// With tone and noise both off a voice holds its level whatever its
// generators do; that is how the chip plays samples through the volume.
TEST(HifiGenerators, VoiceWithToneAndNoiseOffHoldsItsLevel) {
    HifiChip chip = chipWith({{2, 5}, {6, 1}, {7, 0x12 | 0x09 | 0x24}, {9, 9}});
    int64_t moved = 0;
    visitSteps(chip, kStepsPerSecond, [&](int64_t, float value) {
        if (value != voiceAt(19)) ++moved;
    });
    EXPECT_EQ(moved, 0);
    // The same voice with its tone on sounds the square.
    hifiWriteRegister(chip, 7, 0x10 | 0x09 | 0x24);
    const std::vector<float> out = runSteps(chip, 20);
    EXPECT_NE(changeSteps(out).size(), 0u);
}

// Tone and noise both on: the voice sounds only while both outputs are 1.
TEST(HifiGenerators, ToneAndNoiseTogetherGateEachOther) {
    HifiChip both = chipWith({{0, 3}, {6, 1}, {7, 0x36}, {8, 15}});
    HifiChip tone = chipWith({{0, 3}, {6, 1}, {7, kToneAOnly}, {8, 15}});
    HifiChip noise = chipWith({{0, 3}, {6, 1}, {7, kNoiseAOnly}, {8, 15}});
    const std::vector<float> a = runSteps(both, 3000);
    const std::vector<float> t = runSteps(tone, 3000);
    const std::vector<float> n = runSteps(noise, 3000);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i], (t[i] > 0 && n[i] > 0) ? voiceAt(31) : 0.0f) << "step " << i;
    }
}

// Generators nobody hears are caught up in one go, not stepped; they must
// land where stepping would have: a voice silent for 100,003 steps, then
// heard with tone, noise and envelope, sounds as one heard all along.
TEST(HifiGenerators, UnheardGeneratorsKeepRunning) {
    const std::initializer_list<std::pair<int, uint8_t>> setup = {
        {0, 37}, {6, 3}, {7, 0x36}, {11, 11}, {13, 14}};
    HifiChip heard = chipWith(setup);
    hifiWriteRegister(heard, 8, 0x10);
    HifiChip silent = chipWith(setup);
    runSteps(heard, 100003);
    runSteps(silent, 100003);
    hifiWriteRegister(silent, 8, 0x10);
    const std::vector<float> expected = runSteps(heard, 5000);
    EXPECT_EQ(runSteps(silent, 5000), expected);
    EXPECT_GT(changeSteps(expected).size(), 100u);
}

// The three voices add up: full volume on all three, held, gives 1.0.
TEST(HifiGenerators, VoicesAreSummed) {
    HifiChip chip = chipWith({{7, kAllOff}, {8, 15}, {9, 15}, {10, 13}});
    EXPECT_FLOAT_EQ(runSteps(chip, 1)[0], 2 * voiceAt(31) + voiceAt(27));
    hifiWriteRegister(chip, 10, 15);
    EXPECT_FLOAT_EQ(hifiChipOutput(chip), 1.0f);
}

}  // namespace
