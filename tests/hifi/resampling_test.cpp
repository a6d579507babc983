// The engine's way from the chip's steps to the output rate, measured on
// square tones high in the band: every alias and image far below what 16
// bits can show, and the passband flat to 20 kHz against the tone as the
// chip steps give it, on the ideal chip and through the Atari ST's filter,
// in mono and stereo, at 44.1 and 48 kHz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "hifi/hifi_engine.h"
#include "tests/hifi/hifi_fixture.h"
#include "tests/hifi/measure_signals.h"

namespace {

// A square tone on voice A alone: its output, hard left in stereo.
struct Tone {
    HifiMachine machine;
    bool stereo;
    uint32_t clock;
    uint16_t period;
    uint32_t rate;
};

std::string describe(const Tone& tone) {
    return "machine " + std::to_string(static_cast<int>(tone.machine)) + (tone.stereo ? " stereo" : " mono") +
           ", clock " + std::to_string(tone.clock) + ", period " + std::to_string(tone.period) + ", " +
           std::to_string(tone.rate) + " Hz";
}

double toneHertz(const Tone& tone) {
    return tone.clock / (16.0 * tone.period);
}

HifiLayout layoutOf(const Tone& tone) {
    HifiLayout layout;
    if (tone.stereo) {
        layout.channels = 2;
        layout.pan[0] = 0.0f;
        layout.pan[2] = 1.0f;
    }
    return layout;
}

std::vector<uint8_t> toneFrame(uint16_t period) {
    std::vector<uint8_t> frame = silentFrame();
    frame[0] = static_cast<uint8_t>(period & 0xFF);
    frame[1] = static_cast<uint8_t>(period >> 8);
    frame[7] = kToneAOnly;
    frame[8] = 15;
    return frame;
}

// The engine's float output of the first channel: `count` samples after
// half a second (the DC blocker settled).
std::vector<double> engineTone(const Tone& tone, size_t count) {
    HifiSongFixture song({toneFrame(tone.period)}, HifiFrameRules::Ym3);
    HifiConfig config;
    config.clock = tone.clock;
    config.outputRate = tone.rate;
    config.machine = tone.machine;
    config.layout = layoutOf(tone);
    std::unique_ptr<HifiEngine> engine;
    EXPECT_EQ(createHifiEngine(engine, song.song, config), HifiResult::Ok);
    const int channels = hifiChannels(config);
    const size_t skip = tone.rate / 2;
    std::vector<float> out((skip + count) * static_cast<size_t>(channels));
    EXPECT_EQ(renderHifiFloat(*engine, out.data(), static_cast<int32_t>(skip + count)),
              static_cast<int32_t>(skip + count));
    std::vector<double> first(count);
    for (size_t i = 0; i < count; ++i) first[i] = out[(skip + i) * static_cast<size_t>(channels)];
    return first;
}

// The tone's amplitude as the chip's steps give it (the filter settled):
// the steps repeat every 2 x period, so one period's DFT holds it exactly.
double stepAmplitude(const Tone& tone) {
    HifiChip chip = chipWith({}, tone.clock);
    setHifiMachine(chip, tone.machine, layoutOf(tone));
    hifiWriteRegister(chip, 0, static_cast<uint8_t>(tone.period & 0xFF));
    hifiWriteRegister(chip, 1, static_cast<uint8_t>(tone.period >> 8));
    hifiWriteRegister(chip, 7, kToneAOnly);
    hifiWriteRegister(chip, 8, 15);
    const int channels = tone.stereo ? 2 : 1;
    const int32_t length = 2 * tone.period;
    std::vector<float> out(static_cast<size_t>(200 * length) * static_cast<size_t>(channels));
    hifiRunChip(chip, out.data(), 200 * length);
    double re = 0.0;
    double im = 0.0;
    for (int32_t i = 0; i < length; ++i) {
        const double sample = out[static_cast<size_t>(199 * length + i) * static_cast<size_t>(channels)];
        re += sample * std::cos(2.0 * std::numbers::pi * i / length);
        im -= sample * std::sin(2.0 * std::numbers::pi * i / length);
    }
    return 2.0 * std::hypot(re, im) / length;
}

// 12.5, 15.6 and 17.9 kHz squares at 2 MHz, and near them at the CPC's,
// the MSX's and the Spectrum's clocks: harmonics from 37.5 kHz up reach the
// steps' band edge; none may fold back within 110 dB of the tone (16 bits
// show 98).
TEST(HifiResampling, AliasesOfHighTonesStayFarBelowSixteenBits) {
    const Tone tones[] = {
        {HifiMachine::Ideal, false, 2000000, 10, 44100},   {HifiMachine::Ideal, false, 2000000, 8, 44100},
        {HifiMachine::Ideal, false, 2000000, 7, 44100},    {HifiMachine::Ideal, false, 2000000, 8, 48000},
        {HifiMachine::AtariSt, false, 2000000, 10, 44100}, {HifiMachine::AtariSt, true, 2000000, 8, 44100},
        {HifiMachine::AtariSt, true, 2000000, 7, 48000},   {HifiMachine::Cpc, true, 1000000, 5, 44100},
        {HifiMachine::Msx, false, 1789772, 9, 44100},      {HifiMachine::Spectrum, true, 1773400, 8, 48000},
    };
    double strongest = -400.0;
    for (const Tone& tone : tones) {
        SCOPED_TRACE(describe(tone));
        const std::vector<double> out = engineTone(tone, 1 << 16);
        const AliasFigure figure = strongestAlias(windowedPowerSpectrum(out, out.size()), tone.rate);
        EXPECT_NEAR(figure.fundamentalHz, toneHertz(tone), 0.5);
        EXPECT_LT(figure.aliasDecibels, -110.0) << "at " << figure.aliasHz << " Hz";
        strongest = std::max(strongest, figure.aliasDecibels);
    }
    RecordProperty("strongest_alias_db", std::to_string(strongest));
}

// At 1.92 MHz periods 120, 24, 12, 8 and 6 are 1, 5, 10, 15 and 20 kHz: at
// the output each has the amplitude the steps give it, within 0.02 dB.
TEST(HifiResampling, PassbandIsFlatToTwentyKilohertz) {
    double furthest = 0.0;
    for (const HifiMachine machine : {HifiMachine::Ideal, HifiMachine::AtariSt}) {
        for (const uint32_t rate : {44100u, 48000u}) {
            for (const uint16_t period : {120, 24, 12, 8, 6}) {
                const Tone tone{machine, machine == HifiMachine::AtariSt, 1920000, period, rate};
                SCOPED_TRACE(describe(tone));
                const double heard = toneAmplitude(engineTone(tone, 1 << 16), rate, toneHertz(tone));
                const double gain = 20.0 * std::log10(heard / stepAmplitude(tone));
                EXPECT_NEAR(gain, 0.0, 0.02);
                if (std::fabs(gain) > std::fabs(furthest)) furthest = gain;
            }
        }
    }
    RecordProperty("furthest_from_flat_db", std::to_string(furthest));
}

}  // namespace
