// How long a song plays and how it ends: one pass and its loop part again
// and again, exact to the sample at either engine's rounding; a loop frame
// at the end, or no frames, never lengthens a song; the fade falls in a
// straight line to silence at the last sample.
#include <gtest/gtest.h>

#include <vector>

#include "sound/song_length.h"

namespace {

SongRecord songOf(uint32_t frames, uint32_t loopFrame, uint32_t frameRate = 50) {
    SongRecord song;
    song.frameCount = frames;
    song.loopFrame = loopFrame;
    song.frameRate = frameRate;
    return song;
}

struct LengthCase {
    uint32_t frames;
    uint32_t loopFrame;
    uint32_t frameRate;
    int loops;
    SoundEngine engine;
    uint32_t rate;
    int64_t samples;  // worked by hand
};

class SongLength : public testing::TestWithParam<LengthCase> {};

TEST_P(SongLength, IsOnePassAndItsLoops) {
    const LengthCase& c = GetParam();
    SoundSettings settings;
    settings.engine = c.engine;
    settings.loops = c.loops;
    EXPECT_EQ(soundSamples(songOf(c.frames, c.loopFrame, c.frameRate), settings, c.rate), c.samples);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SongLength,
    testing::Values(
        // 1000 frames at 50 Hz, looping from frame 400 (600 frames a loop).
        LengthCase{1000, 400, 50, 0, SoundEngine::Hifi, 44100, 882000},               // 20 s
        LengthCase{1000, 400, 50, 1, SoundEngine::Hifi, 44100, 882000 + 529200},      // + 12 s
        LengthCase{1000, 400, 50, 3, SoundEngine::Hifi, 44100, 882000 + 3 * 529200},  // + 36 s
        LengthCase{1000, 400, 50, 3, SoundEngine::Classic, 22050, 441000 + 3 * 264600},
        // 60 Hz, 7 frames from frame 2: 12 frames = 0.2 s; 44100 x 12 / 60 = 8820.
        LengthCase{7, 2, 60, 1, SoundEngine::Hifi, 44100, 8820},
        // 13 frames at 60 Hz: 9555 samples at 44.1 kHz, rounded down by the
        // hi-fi engine (9555 exactly), 4777.5 at 22050 rounded up (4778).
        LengthCase{13, 0, 60, 0, SoundEngine::Hifi, 44100, 9555},
        LengthCase{13, 0, 60, 0, SoundEngine::Classic, 22050, 4778},
        // The loop frame is the end, or past it: no loop part to repeat.
        LengthCase{1000, 1000, 50, 3, SoundEngine::Hifi, 44100, 882000},
        LengthCase{1000, 5000, 50, 3, SoundEngine::Hifi, 44100, 882000},
        // No frames: nothing, however many loops.
        LengthCase{0, 0, 50, 1000, SoundEngine::Hifi, 44100, 0}));

TEST(SongFadeOut, FallsToSilenceAtTheLastSample) {
    SoundSettings settings;
    settings.fadeSeconds = 0.001;  // 44 samples at 44.1 kHz
    const SongFade fade = songFade(1000, settings, 44100);
    ASSERT_EQ(fade.fadeSamples, 44);
    std::vector<float> samples(1000, 1.0f);
    // In two calls, the second starting inside the fade.
    applyFade(fade, 0, samples.data(), 980, 1);
    applyFade(fade, 980, samples.data() + 980, 20, 1);
    EXPECT_EQ(samples[955], 1.0f);                 // before the fade
    EXPECT_FLOAT_EQ(samples[956], 43.0f / 44.0f);  // its first sample
    EXPECT_FLOAT_EQ(samples[978], 21.0f / 44.0f);
    EXPECT_EQ(samples[999], 0.0f);  // the last is silent
    for (size_t i = 957; i < samples.size(); ++i) EXPECT_LT(samples[i], samples[i - 1]);
}

TEST(SongFadeOut, NoFadeLeavesTheSamplesAndALongFadeTakesTheWholeSong) {
    SoundSettings settings;
    std::vector<int16_t> samples(100, 1000);
    applyFade(songFade(100, settings, 44100), 0, samples.data(), 100, 1);
    EXPECT_EQ(samples, std::vector<int16_t>(100, 1000));
    settings.fadeSeconds = 10.0;
    const SongFade whole = songFade(100, settings, 44100);
    EXPECT_EQ(whole.fadeSamples, 100);
    // Two channels interleaved fade alike.
    std::vector<int16_t> stereo(200, 1000);
    applyFade(whole, 0, stereo.data(), 100, 2);
    EXPECT_EQ(stereo[0], 990);
    EXPECT_EQ(stereo[1], 990);
    EXPECT_EQ(stereo[198], 0);
    EXPECT_EQ(stereo[199], 0);
}

}  // namespace
