// SNDH songs of our own played on the emulated ST through the hi-fi engine:
// frames written at the vertical blank sound as the same frames played as
// a YM song, a timer voice sounds at its timer's pitch, and a replay that
// never returns or crashes in init ends the song's start with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "atari_st/sndh_run.h"
#include "tests/atari_st/sndh_fixture.h"

namespace {

using atari_st::SndhRun;
using atari_st::SndhRunError;

constexpr uint32_t kRate = 44100;

HifiConfig stConfig() {
    HifiConfig config;
    config.machine = HifiMachine::AtariSt;
    config.outputRate = kRate;
    return config;
}

std::vector<float> renderSong(const char* name, int subtune, int32_t samples) {
    const SndhSong song = readSndhFixture(name);
    std::unique_ptr<SndhRun> run;
    EXPECT_EQ(atari_st::startSndh(run, song, subtune, stConfig()), SndhRunError::Ok);
    std::vector<float> out(static_cast<size_t>(samples));
    if (run != nullptr) {
        EXPECT_EQ(atari_st::renderSndhFloat(*run, out.data(), samples), samples);
    }
    return out;
}

// The frames the replay of vbl-frames.s writes, R13 = $FF leaving the envelope alone.
const uint8_t kVblFrames[4][14] = {
    {0xD0, 0x07, 0x20, 0x09, 0, 0, 0, 0x3C, 15, 10, 0, 0, 0, 0xFF},
    {0x40, 0x06, 0x20, 0x09, 0, 0, 0, 0x3C, 15, 10, 0, 0, 0, 0xFF},
    {0x00, 0x05, 0xA0, 0x0A, 0, 0, 0, 0x3C, 14, 12, 0, 0, 0, 0xFF},
    {0xB0, 0x04, 0xA0, 0x0A, 0, 0, 0, 0x3C, 13, 12, 0, 0, 0, 0xFF},
};

// The difference of b from a over a's samples [from, to), in dB below a's
// energy, at the whole-sample shift of b (within maxShift) that brings them
// closest.
double closestDifferenceDb(const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t to,
                           int maxShift) {
    double best = 1e300;
    double energy = 0.0;
    for (size_t i = from; i < to; ++i) energy += static_cast<double>(a[i]) * a[i];
    for (int shift = -maxShift; shift <= maxShift; ++shift) {
        double difference = 0.0;
        for (size_t i = from; i < to; ++i) {
            const double d = static_cast<double>(a[i]) - b[static_cast<size_t>(static_cast<long>(i) + shift)];
            difference += d * d;
        }
        best = std::min(best, difference);
    }
    return 10.0 * std::log10(best / energy);
}

TEST(SndhRun, FramesWrittenAtTheVerticalBlankSoundAsTheSameYmSong) {
    constexpr int32_t kSamples = 3 * kRate;
    const std::vector<float> sndh = renderSong("vbl-frames.sndh", 1, kSamples);

    HifiSong ym;
    ym.frames = &kVblFrames[0][0];
    ym.frameCount = 4;
    ym.rules = HifiFrameRules::Ym3;
    HifiConfig config = stConfig();
    config.clock = atari_st::kSndhChipClock;
    std::unique_ptr<HifiEngine> engine;
    ASSERT_EQ(createHifiEngine(engine, ym, config), HifiResult::Ok);
    std::vector<float> reference(kSamples);
    ASSERT_EQ(renderHifiFloat(*engine, reference.data(), kSamples), kSamples);

    // Init's frame sounds from the first step, as the YM song's first frame;
    // the replay writes each later frame register by register a few hundred
    // cycles after its vertical blank: compared at the best shift within 1 ms.
    const double db = closestDifferenceDb(reference, sndh, kRate, 2 * kRate, kRate / 1000);
    std::printf("VBL frames against the YM song: %.1f dB\n", db);
    EXPECT_LT(db, -30.0);
}

// The song packed with Pack-Ice by our packer (make-sndh-fixtures.sh) plays
// as the unpacked one, sample for sample.
TEST(SndhRun, PackedSongPlaysAsTheUnpackedOne) {
    constexpr int32_t kSamples = 2 * kRate;
    const std::vector<float> plain = renderSong("vbl-frames.sndh", 1, kSamples);
    const std::vector<float> packed = renderSong("vbl-frames-ice.sndh", 1, kSamples);
    EXPECT_TRUE(readSndhFixture("vbl-frames-ice.sndh").icePacked);
    EXPECT_GT(*std::max_element(plain.begin(), plain.end()), 0.01f);
    EXPECT_EQ(packed, plain);
}

// Leaving a song runs its exit routine once, with the tick stopped first
// (play no longer turns voice A back up); an exit that never returns or
// crashes ends within its budget with its reason.
TEST(SndhRun, LeavingASongRunsItsExit) {
    const SndhSong song = readSndhFixture("exit-routine.sndh");
    const struct {
        int subtune;
        atari_st::SndhExitResult result;
    } cases[] = {{1, atari_st::SndhExitResult::Ran},
                 {2, atari_st::SndhExitResult::TooLong},
                 {3, atari_st::SndhExitResult::Stopped}};
    for (const auto& c : cases) {
        std::unique_ptr<SndhRun> run;
        ASSERT_EQ(atari_st::startSndh(run, song, c.subtune, stConfig()), SndhRunError::Ok) << c.subtune;
        std::vector<float> out(kRate / 2);
        ASSERT_EQ(atari_st::renderSndhFloat(*run, out.data(), kRate / 2), kRate / 2);
        EXPECT_EQ(run->machine.chipRegister(8), 15) << c.subtune;
        const uint64_t before = run->machine.cycle();
        EXPECT_EQ(atari_st::stopSndh(*run), c.result) << c.subtune;
        EXPECT_LE(run->machine.cycle() - before, atari_st::kSndhExitBudget + 1000) << c.subtune;
        EXPECT_EQ(atari_st::stopSndh(*run), atari_st::SndhExitResult::AlreadyRun) << c.subtune;
        // The song renders on after its exit, whatever the exit did.
        ASSERT_EQ(atari_st::renderSndhFloat(*run, out.data(), kRate / 2), kRate / 2);
        if (c.result == atari_st::SndhExitResult::Ran) {
            EXPECT_EQ(run->machine.chipRegister(8), 0);
            EXPECT_EQ(run->machine.peek(0x600), 0xE4);
            EXPECT_EQ(run->machine.peek(0x601), 0x17);
            // Silent after the exit: the last quarter second is flat.
            const auto [low, high] = std::minmax_element(out.end() - kRate / 4, out.end());
            EXPECT_LT(*high - *low, 1e-3f);
        }
        if (c.result == atari_st::SndhExitResult::Stopped) {
            EXPECT_FALSE(run->message.empty());
        }
    }
}

// Rising zero crossings a second, over the second second.
double pitchOf(const std::vector<float>& samples) {
    int crossings = 0;
    for (size_t i = kRate + 1; i < 2 * kRate; ++i)
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) ++crossings;
    return crossings;
}

TEST(SndhRun, TimerVoiceSoundsAtItsTimersPitch) {
    // Timer A divides 2,457,600 Hz by 10 and counts 192: 1280 flips a second.
    const std::vector<float> out = renderSong("timer-a-voice.sndh", 1, 3 * kRate);
    EXPECT_NEAR(pitchOf(out), 640.0, 1.0);
}

// The tick the tag names calls play: Timer C at 200 Hz (divided by 64,
// counting 192), its in-service bit cleared after each call.
TEST(SndhRun, PlayIsCalledByTheTimerTheTagNames) {
    const std::vector<float> out = renderSong("timer-c-tick.sndh", 1, 3 * kRate);
    EXPECT_NEAR(pitchOf(out), 100.0, 1.0);
}

// hostile.sndh's play never returns and its subtune 6 touches the STE's
// DMA sound: the song still renders in full, the machine only as far as
// the sound goes, and it says the song needs an STE.
TEST(SndhRun, PlayThatNeverReturnsCannotHangTheRender) {
    const SndhSong song = readSndhFixture("hostile.sndh");
    std::unique_ptr<SndhRun> run;
    ASSERT_EQ(atari_st::startSndh(run, song, 6, stConfig()), SndhRunError::Ok);
    std::vector<float> out(2 * kRate);
    EXPECT_EQ(atari_st::renderSndhFloat(*run, out.data(), 2 * kRate), 2 * kRate);
    EXPECT_LT(run->machine.cycle(), 3ull * atari_st::kCpuHz);
    EXPECT_FALSE(run->machine.stopped());
    EXPECT_TRUE(run->machine.needsSte());
}

struct FailingStart {
    int subtune;
    SndhRunError error;
    const char* message;  // the start of what the run says, for a stopped init
};

class HostileStart : public ::testing::TestWithParam<FailingStart> {};

TEST_P(HostileStart, EndsWithItsReason) {
    const FailingStart c = GetParam();
    const SndhSong song = readSndhFixture("hostile.sndh");
    std::unique_ptr<SndhRun> run;
    EXPECT_EQ(atari_st::startSndh(run, song, c.subtune, stConfig()), c.error);
    if (c.error == SndhRunError::InitStopped) {
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->message.rfind(c.message, 0), 0u) << run->message;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileStart,
                         ::testing::Values(FailingStart{1, SndhRunError::InitTooLong, ""},
                                           FailingStart{2, SndhRunError::InitStopped, "illegal instruction"},
                                           FailingStart{4, SndhRunError::InitStopped, "address error"},
                                           FailingStart{9, SndhRunError::BadSubtune, ""}));

}  // namespace
