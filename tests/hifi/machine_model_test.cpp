// The machines of the hi-fi engine against the facts they are built on:
// the YM2149's measured levels and the AY-3-8910's, the AY's 16-step
// envelope, the tied outputs' conductance law and the Atari ST's switched
// RC low-pass, the stereo layouts' equal-power gains, and the output's
// headroom (no clipping, no buried single voice).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <string>

#include "hifi/hifi_engine.h"
#include "hifi/hifi_machine.h"
#include "tests/hifi/hifi_fixture.h"

namespace {

// The levels as published, to compare the engine's output with.
constexpr double kMeasured[16] = {0.000, 0.005, 0.008, 0.012, 0.018, 0.024, 0.036, 0.048,
                                  0.069, 0.095, 0.139, 0.191, 0.287, 0.407, 0.648, 1.000};

double decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

HifiChip machineChip(HifiMachine machine, std::initializer_list<std::pair<int, uint8_t>> writes,
                     const HifiLayout& layout = {}) {
    HifiChip chip = chipWith({});
    setHifiMachine(chip, machine, layout);
    for (const auto& [reg, value] : writes) hifiWriteRegister(chip, reg, value);
    return chip;
}

// Peak to peak of one channel of interleaved output from `from` on.
double swing(const std::vector<float>& out, int channels, int channel, size_t from) {
    float low = out[from * channels + channel];
    float high = low;
    for (size_t i = from; i < out.size() / channels; ++i) {
        low = std::min(low, out[i * channels + channel]);
        high = std::max(high, out[i * channels + channel]);
    }
    return static_cast<double>(high) - low;
}

// A song of one frame held for ever: the frame's registers, YM3 rules.
struct HeldTone {
    std::vector<uint8_t> frame;
    HifiSong song;

    explicit HeldTone(std::vector<uint8_t> registers) : frame(std::move(registers)) {
        song.frames = frame.data();
        song.frameCount = 1;
        song.stride = 14;
        song.rules = HifiFrameRules::Ym3;
    }
};

// Voice A (and B and C where volumes say) as square tones of `period`.
std::vector<uint8_t> toneFrame(uint16_t period, uint8_t a, uint8_t b = 0, uint8_t c = 0) {
    std::vector<uint8_t> frame(14, 0);
    for (int v = 0; v < 3; ++v) {
        frame[static_cast<size_t>(2 * v)] = static_cast<uint8_t>(period & 0xFF);
        frame[static_cast<size_t>(2 * v + 1)] = static_cast<uint8_t>(period >> 8);
    }
    frame[7] = 0x38;  // three tones, no noise
    frame[8] = a;
    frame[9] = b;
    frame[10] = c;
    frame[13] = 0xFF;
    return frame;
}

// Float output of the whole engine, `seconds` long, interleaved.
std::vector<float> engineOutput(const HeldTone& tone, HifiMachine machine, const HifiLayout& layout,
                                double seconds, uint32_t clock = kHifiDefaultClock) {
    HifiConfig config;
    config.clock = clock;
    config.machine = machine;
    config.layout = layout;
    std::unique_ptr<HifiEngine> engine;
    EXPECT_EQ(createHifiEngine(engine, tone.song, config), HifiResult::Ok);
    const auto count = static_cast<int32_t>(seconds * config.outputRate);
    std::vector<float> out(static_cast<size_t>(count) * layout.channels);
    EXPECT_EQ(renderHifiFloat(*engine, out.data(), count), count);
    return out;
}

// A 100 Hz square (period 1250 at 2 MHz) at each fixed level, measured at
// the output after half a second, against level 15: the published table
// within 0.1 dB, through the ST's filter and the STE's plain load alike.
TEST(MachineLevels, YmLevelsAreTheMeasuredOnes) {
    for (const HifiMachine machine : {HifiMachine::AtariSt, HifiMachine::AtariSte}) {
        const double full = swing(engineOutput(HeldTone(toneFrame(1250, 15)), machine, {}, 1.0), 1, 0, 22050);
        for (int v = 1; v < 15; ++v) {
            SCOPED_TRACE("level " + std::to_string(v));
            const auto level = static_cast<uint8_t>(v);
            const double heard =
                swing(engineOutput(HeldTone(toneFrame(1250, level)), machine, {}, 1.0), 1, 0, 22050);
            EXPECT_NEAR(decibels(heard / full), decibels(kMeasured[v]), 0.1);
        }
    }
}

// The AY-3-8910's levels fall by the square root of 2 a level (3.01 dB).
TEST(MachineLevels, AyLevelsFallByRootTwo) {
    const double full =
        swing(engineOutput(HeldTone(toneFrame(1250, 15)), HifiMachine::Cpc, {}, 1.0), 1, 0, 22050);
    for (int v = 1; v < 15; ++v) {
        SCOPED_TRACE("level " + std::to_string(v));
        const double heard =
            swing(engineOutput(HeldTone(toneFrame(1250, static_cast<uint8_t>(v))), HifiMachine::Cpc, {}, 1.0),
                  1, 0, 22050);
        EXPECT_NEAR(decibels(heard / full), -3.0103 * (15 - v), 0.1);
    }
}

// The even envelope steps lie between their neighbours (geometric mean;
// step 2 at half of step 3, its lower neighbour being silent).
TEST(MachineLevels, EvenYmStepsLieBetweenTheirNeighbours) {
    const float* steps = hifiMachineTables(HifiMachine::AtariSt).levels;
    EXPECT_EQ(steps[0], 0.0f);
    EXPECT_FLOAT_EQ(steps[2], 0.0025f);
    EXPECT_FLOAT_EQ(steps[30], std::sqrt(0.648f * 1.0f));
    EXPECT_FLOAT_EQ(steps[12], std::sqrt(0.024f * 0.036f));
}

// A sample byte plays at the volume whose level on the machine comes
// nearest byte / 255: byte 64 (0.251) lies between the ST's measured 0.191
// (11) and 0.287 (12), nearer 12, where the ideal chip's 0.251 (step 23) and
// the AY's 2^-2 = 0.25 are level 11; byte 100 (0.392) is the ST's 0.407
// (13), the ideal chip's 0.355 (12) and the AY's 2^-1.5 = 0.354 (12); the
// zero line 128 (0.502) is level 13 everywhere.
TEST(MachineLevels, SampleBytesPlayAtTheMachinesNearestLevel) {
    struct Case {
        HifiMachine machine;
        uint8_t byte;
        uint8_t volume;
    };
    const Case cases[] = {
        {HifiMachine::Ideal, 64, 11},    {HifiMachine::AtariSt, 64, 12},  {HifiMachine::AtariSte, 64, 12},
        {HifiMachine::Cpc, 64, 11},      {HifiMachine::Ideal, 100, 12},   {HifiMachine::AtariSt, 100, 13},
        {HifiMachine::Msx, 100, 12},     {HifiMachine::AtariSt, 128, 13}, {HifiMachine::Spectrum, 128, 13},
        {HifiMachine::AtariSt, 255, 15}, {HifiMachine::AtariSt, 0, 0},
    };
    for (const Case& c : cases) {
        HifiChip chip = machineChip(c.machine, {});
        const uint8_t bytes[2] = {c.byte, 255};
        ASSERT_TRUE(hifiStartSample(chip, 0, bytes, 2, HifiSampleRate{1, 1}));
        EXPECT_EQ(chip.volume[0], c.volume)
            << "machine " << static_cast<int>(c.machine) << ", byte " << int{c.byte};
    }
}

// Sawtooth shape 12 with envelope period 10: the YM walks 32 levels, a
// step every 10 chip steps; the AY 16, every 20, its ramp as long.
TEST(MachineEnvelope, AyRampHasSixteenStepsAsLongAsTheYms) {
    for (const auto& [machine, levels] :
         {std::pair{HifiMachine::AtariSte, 32}, std::pair{HifiMachine::Cpc, 16}}) {
        HifiChip chip = machineChip(machine, {{7, kAllOff}, {8, 0x10}, {11, 10}, {12, 0}, {13, 12}});
        const std::vector<float> out = runSteps(chip, 320);
        // The YM's two lowest steps are both silent (its level 0 measures 0).
        const std::set<float> distinct(out.begin(), out.end());
        EXPECT_EQ(static_cast<int>(distinct.size()), levels == 16 ? 16 : 31);
        const std::vector<int64_t> changes = changeSteps(out);
        ASSERT_GE(changes.size(), 2u);
        EXPECT_EQ(changes.front(), 20);  // the first audible step: YM step 2, AY level 1
        for (size_t i = 1; i < changes.size(); ++i) EXPECT_EQ(changes[i] - changes[i - 1], 320 / levels);
        // The next ramp starts over at the bottom after 32 x 10 steps.
        const std::vector<float> next = runSteps(chip, 1);
        EXPECT_EQ(next[0], out[0]);
    }
}

// Tied outputs: every output a conductance to the supply, the load 1 (in
// the load's units). Level 15 alone gives half the supply (the full level's
// conductance equals the load's), so G15 = 1 and
//   one voice:    1 / (1 + 1) = 1/2
//   two voices:   2 / (2 + 1) = 2/3, 4/3 of one (+2.50 dB, not +6.02)
//   three voices: 3 / (3 + 1) = 3/4, 3/2 of one (+3.52 dB, not +9.54)
// Tones off: each voice holds its level, so the output is that level.
TEST(MachineMix, TiedOutputsFollowTheConductanceLaw) {
    const auto held = [](uint8_t a, uint8_t b, uint8_t c) {
        HifiChip chip = machineChip(HifiMachine::AtariSte, {{7, kAllOff}, {8, a}, {9, b}, {10, c}});
        return static_cast<double>(runSteps(chip, 4).back());
    };
    const double one = held(15, 0, 0);
    EXPECT_NEAR(held(15, 15, 0) / one, 4.0 / 3.0, 1e-5);
    EXPECT_NEAR(held(15, 15, 15) / one, 3.0 / 2.0, 1e-5);
    EXPECT_NEAR(held(0, 15, 0), one, 1e-6);
    // Ideal voices add: two give twice one.
    HifiChip ideal = chipWith({{7, kAllOff}, {8, 15}, {9, 15}});
    EXPECT_NEAR(runSteps(ideal, 4).back() / voiceAt(31), 2.0, 1e-5);
}

// The ST's output: the load's 0.1 uF charged through the outputs and the
// load (1 kOhm, RC = 100 us). A full-level voice's square wave of half
// period h charges towards its level with tau = RC / (1 + G15) = 50 us and
// falls towards 0 with tau = RC = 100 us. In the steady state, with
// a = exp(-h / 50 us) and b = exp(-h / 100 us), the top is
// V (1 - a) / (1 - a b) and the bottom b times that, so the swing against
// the unfiltered V is (1 - a)(1 - b) / (1 - a b):
//   500 Hz (period 250, h = 1 ms):     a = e^-20,   b = e^-10:   1.0000 (0.00 dB)
//   2016 Hz (period 62, h = 248 us):   a = e^-4.96, b = e^-2.48: 0.9104 (-0.82 dB)
//   5 kHz (period 25, h = 100 us):     a = e^-2,    b = e^-1:    0.5752 (-4.80 dB)
//   10.4 kHz (period 12, h = 48 us):   a = e^-0.96, b = e^-0.48: 0.3083 (-10.22 dB)
// The STE (no capacitor) swings the whole V at every pitch.
TEST(MachineFilter, StLowPassFollowsTheSwitchedCircuit) {
    struct Pitch {
        int period;  // chip steps of 4 us: 500 Hz, 2 kHz, 5 kHz, 10 kHz
        double expectedDb;
    };
    const auto circuit = [](int period) {
        const double h = period * 4e-6;
        const double a = std::exp(-h / 50e-6);
        const double b = std::exp(-h / 100e-6);
        return (1.0 - a) * (1.0 - b) / (1.0 - a * b);
    };
    EXPECT_NEAR(decibels(circuit(12)), -10.22, 0.01);
    HifiChip plain = machineChip(HifiMachine::AtariSte, {{0, 250}, {7, kToneAOnly}, {8, 15}});
    const double unfiltered = swing(runSteps(plain, 4000), 1, 0, 2000);
    for (const Pitch pitch : {Pitch{250, 0.00}, Pitch{62, -0.82}, Pitch{25, -4.80}, Pitch{12, -10.22}}) {
        SCOPED_TRACE("period " + std::to_string(pitch.period));
        HifiChip chip = machineChip(HifiMachine::AtariSt,
                                    {{0, static_cast<uint8_t>(pitch.period)}, {7, kToneAOnly}, {8, 15}});
        const double filtered = swing(runSteps(chip, 20000), 1, 0, 10000) / unfiltered;
        EXPECT_NEAR(filtered, circuit(pitch.period), 1e-4);
        EXPECT_NEAR(decibels(filtered), pitch.expectedDb, 0.01);
        HifiChip ste = machineChip(HifiMachine::AtariSte,
                                   {{0, static_cast<uint8_t>(pitch.period)}, {7, kToneAOnly}, {8, 15}});
        EXPECT_NEAR(swing(runSteps(ste, 20000), 1, 0, 10000) / unfiltered, 1.0, 1e-6);
    }
}

// Equal-power panning: voice A hard left (pan 0) is silent on the right;
// at pan 0.25 (ABC at 50 % separation) the right is tan(22.5 deg) = 0.414
// of the left, and left^2 + right^2 is the hard-left level squared.
TEST(MachineStereo, EqualPowerPanning) {
    const auto heldA = [](float pan) {
        HifiLayout layout;
        layout.channels = 2;
        layout.pan[0] = pan;
        HifiChip chip = machineChip(HifiMachine::Cpc, {{7, kAllOff}, {8, 15}}, layout);
        std::vector<float> out(8);
        hifiRunChip(chip, out.data(), 4);
        return std::pair{static_cast<double>(out[6]), static_cast<double>(out[7])};
    };
    const auto [hardLeft, hardRight] = heldA(0.0f);
    EXPECT_GT(hardLeft, 0.0);
    EXPECT_EQ(hardRight, 0.0);
    const auto [left, right] = heldA(0.25f);
    EXPECT_NEAR(right / left, std::tan(std::numbers::pi / 8.0), 1e-5);
    EXPECT_NEAR(left * left + right * right, hardLeft * hardLeft, 1e-5);
}

// Three voices at full level, in phase at 1 kHz: on every machine and in
// every layout the output peaks at or below -0.5 dBFS, once the DC blocker
// has settled and also at the step from silence at the start (the blocker
// makes that as large as the chord's whole swing); one voice alone at
// level 15 reaches within 12 dB of full scale.
TEST(MachineHeadroom, NoClippingAndNoBuriedVoice) {
    const double ceiling = std::pow(10.0, -0.5 / 20.0);
    const double floor = std::pow(10.0, -12.0 / 20.0);
    HifiLayout abc;
    abc.channels = 2;
    abc.pan[0] = 0.0f;
    abc.pan[2] = 1.0f;
    HifiLayout bac = abc;
    bac.pan[0] = 0.5f;
    bac.pan[1] = 0.0f;
    for (const HifiMachine machine : {HifiMachine::AtariSt, HifiMachine::AtariSte, HifiMachine::Cpc,
                                      HifiMachine::Spectrum, HifiMachine::Msx}) {
        for (const HifiLayout& layout : {HifiLayout{}, abc, bac}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(machine)) + ", " + std::to_string(layout.channels) +
                         " channels, A at " + std::to_string(layout.pan[0]));
            // After the DC blocker has settled on the chord (5 Hz: well
            // within half a second).
            const std::vector<float> loud =
                engineOutput(HeldTone(toneFrame(125, 15, 15, 15)), machine, layout, 1.0);
            float peak = 0.0f;
            for (size_t i = loud.size() / 2; i < loud.size(); ++i) peak = std::max(peak, std::fabs(loud[i]));
            EXPECT_LE(peak, ceiling);
            float stepPeak = 0.0f;
            for (const float sample : loud) stepPeak = std::max(stepPeak, std::fabs(sample));
            EXPECT_LE(stepPeak, ceiling) << "at the step from silence";
            const std::vector<float> single =
                engineOutput(HeldTone(toneFrame(125, 15)), machine, layout, 1.0);
            float singlePeak = 0.0f;
            for (size_t i = single.size() / 2; i < single.size(); ++i)
                singlePeak = std::max(singlePeak, std::fabs(single[i]));
            EXPECT_GE(singlePeak, floor);
        }
    }
}

}  // namespace
