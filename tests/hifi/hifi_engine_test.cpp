// Checks the hi-fi engine's output at 44.1 and 48 kHz: a tone's frequency
// after resampling, frames on time at the output rate, the DC blocker, 16
// bits against float, block sizes of the output and of the chip's runs,
// seeking and refused configurations.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "hifi/hifi_engine.h"
#include "tests/hifi/hifi_fixture.h"

namespace {

std::unique_ptr<HifiEngine> engineFor(const HifiSong& song, uint32_t outputRate = 44100,
                                      HifiFrameRate frameRate = {50, 1}, uint32_t clock = kHifiDefaultClock) {
    HifiConfig config;
    config.outputRate = outputRate;
    config.frameRate = frameRate;
    config.clock = clock;
    std::unique_ptr<HifiEngine> engine;
    EXPECT_EQ(createHifiEngine(engine, song, config), HifiResult::Ok);
    return engine;
}

std::vector<float> renderFloat(HifiEngine& engine, int32_t count) {
    std::vector<float> out(static_cast<size_t>(count));
    EXPECT_EQ(renderHifiFloat(engine, out.data(), count), count);
    return out;
}

// Voice A, tone only, full volume, at the given period.
std::vector<uint8_t> toneFrame(int period) {
    std::vector<uint8_t> frame = silentFrame();
    frame[0] = static_cast<uint8_t>(period);
    frame[1] = static_cast<uint8_t>(period >> 8);
    frame[7] = kToneAOnly;
    frame[8] = 15;
    return frame;
}

// Times of upward zero crossings, interpolated between samples.
std::vector<double> risingCrossings(const std::vector<float>& out, size_t from) {
    std::vector<double> times;
    for (size_t i = from + 1; i < out.size(); ++i) {
        if (out[i - 1] < 0.0f && out[i] >= 0.0f) times.push_back(i - 1 + out[i - 1] / (out[i - 1] - out[i]));
    }
    return times;
}

// Period 42 at 2 MHz is 2 MHz / 672 = 2976.190 Hz; measured over ten
// seconds of output at either rate it is within 0.001 Hz.
TEST(HifiEngine, ToneKeepsItsFrequencyThroughTheResampler) {
    HifiSongFixture song({toneFrame(42)}, HifiFrameRules::Ym3);
    for (const uint32_t rate : {44100u, 48000u}) {
        auto engine = engineFor(song.song, rate);
        const std::vector<float> out = renderFloat(*engine, static_cast<int32_t>(10 * rate));
        const std::vector<double> times = risingCrossings(out, rate / 2);
        ASSERT_GT(times.size(), 20000u);
        const double hertz = (times.size() - 1) / ((times.back() - times.front()) / rate);
        EXPECT_NEAR(hertz, 2000000.0 / 672.0, 0.001) << rate;
    }
}

// Frame 0 silent, frame 1 holds voice A at full volume: the step comes at
// 1/50 s, sample 882 at 44.1 kHz (960 at 48 kHz), half way up there.
TEST(HifiEngine, FramesStayOnTimeAtTheOutputRate) {
    std::vector<uint8_t> loud = silentFrame();
    loud[8] = 15;
    HifiSongFixture song({silentFrame(), loud}, HifiFrameRules::Ym3);
    for (const uint32_t rate : {44100u, 48000u}) {
        auto engine = engineFor(song.song, rate);
        const std::vector<float> out = renderFloat(*engine, static_cast<int32_t>(rate / 25));
        const size_t edge = rate / 50;
        EXPECT_LT(std::abs(out[edge - 3]), 0.01f);
        EXPECT_GT(out[edge + 3], 0.3f);
        EXPECT_NEAR(out[edge], voiceAt(31) / 2, 0.05);
    }
}

// A voice held at one level is DC; after a second the blocker has taken it out.
TEST(HifiEngine, OutputIsFreeOfDc) {
    std::vector<uint8_t> held = silentFrame();
    held[8] = 15;
    held[9] = 15;
    HifiSongFixture song({held}, HifiFrameRules::Ym3);
    auto engine = engineFor(song.song);
    const std::vector<float> out = renderFloat(*engine, 44100 * 2);
    EXPECT_GT(out[10], 0.5f);
    EXPECT_LT(std::abs(out.back()), 0.001f);
}

// The same song rendered in one call and in odd-sized calls gives the same
// samples; 16-bit output is the float output scaled by 32767 and rounded
// (halves away from zero).
TEST(HifiEngine, BlockSizesDoNotChangeTheSound) {
    HifiSongFixture song({toneFrame(100), toneFrame(300), toneFrame(77)}, HifiFrameRules::Ym3);
    auto whole = engineFor(song.song);
    const std::vector<float> expected = renderFloat(*whole, 20000);
    auto pieces = engineFor(song.song);
    std::vector<float> got;
    for (int32_t size : {1, 7, 441, 4096, 5000, 10455}) {
        const std::vector<float> part = renderFloat(*pieces, size);
        got.insert(got.end(), part.begin(), part.end());
    }
    EXPECT_EQ(got, expected);

    auto sixteen = engineFor(song.song);
    std::vector<int16_t> samples(20000);
    ASSERT_EQ(renderHifi(*sixteen, samples.data(), 20000), 20000);
    for (size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i], static_cast<int16_t>(std::round(expected[i] * 32767.0f))) << i;
    }
}

// The chip run in blocks cut at every 7th step (a quantum with no hook)
// gives the same samples as in its usual blocks, on every output stage:
// the ST's capacitor and the decimator carry on across any cut. Tones,
// noise and the envelope all tick, at both rates.
TEST(HifiEngine, ChipBlocksDoNotChangeTheSound) {
    std::vector<uint8_t> busy = toneFrame(37);
    busy[2] = 90;
    busy[4] = 251;
    busy[6] = 5;
    busy[7] = 0x30;  // three tones, noise on A and B
    busy[9] = 0x10;  // B follows the envelope
    busy[10] = 12;
    busy[11] = 23;
    busy[13] = 10;
    HifiSongFixture song({busy, toneFrame(100)}, HifiFrameRules::Ym3);
    HifiLayout abc;
    abc.channels = 2;
    abc.pan[0] = 0.0f;
    abc.pan[2] = 1.0f;
    for (const HifiMachine machine : {HifiMachine::Ideal, HifiMachine::AtariSt, HifiMachine::Cpc}) {
        for (const uint32_t rate : {44100u, 48000u}) {
            SCOPED_TRACE("machine " + std::to_string(static_cast<int>(machine)) + ", " +
                         std::to_string(rate));
            HifiConfig config;
            config.outputRate = rate;
            config.machine = machine;
            config.layout = machine == HifiMachine::Ideal ? HifiLayout{} : abc;
            const auto render = [&](uint32_t quantum) {
                std::unique_ptr<HifiEngine> engine;
                EXPECT_EQ(createHifiEngine(engine, song.song, config), HifiResult::Ok);
                engine->stepQuantum = quantum;
                std::vector<float> out(static_cast<size_t>(20000 * hifiChannels(config)));
                EXPECT_EQ(renderHifiFloat(*engine, out.data(), 20000), 20000);
                return out;
            };
            EXPECT_EQ(render(7), render(0));
        }
    }
}

// Frames of a fifth of a second, longer than the resampler reads ahead; at
// 2 MHz and at the Spectrum's clock (where the steps go to libsoxr as they
// are, the decimator left out).
TEST(HifiEngine, SeekGoesToTheFrame) {
    HifiSongFixture song({toneFrame(100), toneFrame(200), toneFrame(300), toneFrame(400)},
                         HifiFrameRules::Ym3);
    for (const uint32_t clock : {kHifiDefaultClock, 1773400u}) {
        SCOPED_TRACE(clock);
        auto engine = engineFor(song.song, 44100, {5, 1}, clock);
        renderFloat(*engine, 100);
        EXPECT_EQ(hifiNextFrame(*engine), 1);
        seekHifi(*engine, 3);
        EXPECT_EQ(hifiNextFrame(*engine), 3);
        renderFloat(*engine, 100);
        EXPECT_EQ(hifiNextFrame(*engine), 0);
        EXPECT_EQ(engine->chip.period[kHifiToneA], 400u);
    }
}

TEST(HifiEngine, RefusesConfigurationsAndSongsItCannotPlay) {
    HifiSongFixture song({silentFrame()}, HifiFrameRules::Ym3);
    const auto result = [&](HifiConfig config) {
        std::unique_ptr<HifiEngine> engine;
        return createHifiEngine(engine, song.song, config);
    };
    HifiConfig config;
    EXPECT_EQ(result(config), HifiResult::Ok);
    config.outputRate = 0;
    EXPECT_EQ(result(config), HifiResult::BadConfig);
    config = HifiConfig{};
    config.clock = 0;
    EXPECT_EQ(result(config), HifiResult::BadConfig);
    config = HifiConfig{};
    config.frameRate = {0, 1};
    EXPECT_EQ(result(config), HifiResult::BadConfig);
    config.frameRate = {50, 0};
    EXPECT_EQ(result(config), HifiResult::BadConfig);
    config.frameRate = {250001, 1};  // shorter than a chip step
    EXPECT_EQ(result(config), HifiResult::BadConfig);
    config.frameRate = {250000, 1};
    EXPECT_EQ(result(config), HifiResult::Ok);

    std::unique_ptr<HifiEngine> engine;
    HifiSong shortFrames = song.song;
    shortFrames.stride = 13;
    EXPECT_EQ(createHifiEngine(engine, shortFrames, HifiConfig{}), HifiResult::BadSong);
    HifiSong missing;
    missing.frameCount = 3;
    EXPECT_EQ(createHifiEngine(engine, missing, HifiConfig{}), HifiResult::BadSong);
    EXPECT_EQ(engine, nullptr);
}

// A song's length at the output rate: 50 frames a second at 44.1 kHz is
// 882 samples a frame; 60000/1001 frames a second at 48 kHz 800.8.
TEST(HifiEngine, SamplesForFrames) {
    HifiConfig config;
    EXPECT_EQ(hifiSamplesForFrames(config, 17280), 17280u * 882);
    config.outputRate = 48000;
    config.frameRate = {60000, 1001};
    EXPECT_EQ(hifiSamplesForFrames(config, 5), 4004u);
}

}  // namespace
