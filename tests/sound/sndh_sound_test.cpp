// An SNDH song's listening choices: the subtune a path names, how long a
// subtune plays (its ticks, else the default with a fade) and the start
// that says why a replay did not start.
#include <gtest/gtest.h>

#include <string>

#include "sound/sndh_sound.h"
#include "tests/atari_st/sndh_fixture.h"

namespace {

const std::string kSongs = QUIBREL_TEST_DATA "/sndh/";

TEST(SndhSound, PathNamesItsSubtuneAfterAHash) {
    // A # splits the path only when a number follows. Otherwise it stays part of the file name,
    // and subtune 0 means that the path asked for none.
    const struct {
        std::string path;
        std::string file;
        int subtune;
    } cases[] = {
        {kSongs + "three-subtunes.sndh#3", kSongs + "three-subtunes.sndh", 3},
        {kSongs + "three-subtunes.sndh", kSongs + "three-subtunes.sndh", 0},
        {kSongs + "three-subtunes.sndh#", kSongs + "three-subtunes.sndh#", 0},
        {kSongs + "three-subtunes.sndh#x", kSongs + "three-subtunes.sndh#x", 0},
    };
    for (const auto& c : cases) {
        std::string file;
        // Not a value that any case expects, so a call that leaves it unset is noticed.
        int subtune = -1;
        splitSubtunePath(c.path, file, subtune);
        EXPECT_EQ(file, c.file) << c.path;
        EXPECT_EQ(subtune, c.subtune) << c.path;
    }
    // The ending is judged without the subtune, so "#2" neither hides an .sndh file nor makes a
    // .ym one pass.
    EXPECT_TRUE(isSndhPath(kSongs + "three-subtunes.sndh#2"));
    EXPECT_FALSE(isSndhPath(QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym#2"));
}

TEST(SndhSound, SubtuneIsTheAskedOneOrTheSongsDefault) {
    const SndhSong song = readSndhFixture("three-subtunes.sndh");
    // 0 asks for the song's own default, which is 2 here. Subtunes count from 1 to 3; 4 and -1
    // name none, and the answer 0 says so.
    EXPECT_EQ(sndhSubtuneFor(song, 0), 2);
    EXPECT_EQ(sndhSubtuneFor(song, 3), 3);
    EXPECT_EQ(sndhSubtuneFor(song, 4), 0);
    EXPECT_EQ(sndhSubtuneFor(song, -1), 0);
}

// three-subtunes.sndh ticks at 200 Hz: subtune 1 lasts 19000 ticks, 3 6000
// ticks; 2 gives no length and plays the default, fading.
TEST(SndhSound, LengthComesFromTheTicksElseTheDefaultWithAFade) {
    const SndhSong song = readSndhFixture("three-subtunes.sndh");
    SoundSettings settings;
    // Differs from the 10 seconds of the default length, so the cases show which of the two fades
    // was used.
    settings.fadeSeconds = 2.0;
    // 19000 / 200 = 95 seconds, or 4189500 samples at 44100 Hz, and 6000 / 200 = 30 seconds.
    // Subtune 2 gets 180 seconds and a 10-second fade, whatever the settings say.
    const struct {
        int subtune;
        int64_t samples;
        int64_t fadeSamples;
        bool fromTags;
    } cases[] = {
        {1, 95 * 44100, 2 * 44100, true},
        {3, 30 * 44100, 2 * 44100, true},
        {2, 180 * 44100, 10 * 44100, false},
    };
    for (const auto& c : cases) {
        const SndhLength length = sndhLength(song, c.subtune, settings, 44100);
        EXPECT_EQ(length.samples, c.samples) << c.subtune;
        // The fade is measured back from `total`, so it must equal the length for silence to fall
        // on the last sample.
        EXPECT_EQ(length.fade.total, c.samples) << c.subtune;
        EXPECT_EQ(length.fade.fadeSamples, c.fadeSamples) << c.subtune;
        EXPECT_EQ(length.fromTags, c.fromTags) << c.subtune;
    }
}

TEST(SndhSound, StartSaysWhyAReplayDidNotStart) {
    const SndhSong song = readSndhFixture("hostile.sndh");
    std::unique_ptr<atari_st::SndhRun> run;
    std::string failure;
    EXPECT_FALSE(startSndhSound(run, song, 4, SoundSettings{}, false, failure));
    // rfind from position 0 tests how the text begins. The address after the $ is left open, as it
    // depends on the fixture's code.
    EXPECT_EQ(failure.rfind("the replay's init stopped the machine: address error (vector 3) accessing $", 0),
              0u)
        << failure;
    // The same `run` and `failure` serve again: a refused start must not keep a later one from
    // working.
    EXPECT_TRUE(startSndhSound(run, song, 6, SoundSettings{}, false, failure));
    EXPECT_EQ(run->engine->config.machine, HifiMachine::AtariSt);
    // The engine's rate has to be the one soundRate gives for the same settings, since callers
    // work out lengths from it.
    EXPECT_EQ(run->engine->config.outputRate, soundRate(SoundSettings{}));
}

}  // namespace
