// SNDH songs in the player core: a song's subtunes are one list entry each,
// what is heard is atari_st::renderSndh's output for the same settings,
// through pauses, seeks and a voice turned off cut in at the sample heard;
// a subtune whose init stops the machine is reported with why and skipped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/song_end.h"
#include "player/song_paths.h"
#include "player_harness.h"
#include "sound/playable_song.h"
#include "sound/sndh_sound.h"
#include "sound/sound_source.h"

namespace {

const std::string kSongs = QUIBREL_TEST_DATA "/sndh/";
const std::string kBusy = kSongs + "busy-replay.sndh";
// hifiOptions() leaves this field at its default, so the value read here is the one the cores
// below run with. The tests expect a seek or a setting to be heard this many frames after the last
// one pulled.
const int kMargin = PlayerOptions{}.spliceMarginSamples;

SoundSettings hifi() {
    SoundSettings settings;
    settings.engine = SoundEngine::Hifi;
    return settings;
}

PlayerOptions hifiOptions() {
    PlayerOptions options;
    // Source and song end are built from the same settings the reference renders with; a
    // difference between them would break the sample-for-sample comparisons.
    options.source = soundSourceFactory(hifi());
    options.end = songEndFor(hifi());
    return options;
}

// The subtune as the emulated ST renders it uninterrupted, in `channels`.
struct SndhReference {
    std::unique_ptr<atari_st::SndhRun> run;
    int channels = 1;
    std::vector<int16_t> samples;

    SndhReference(const std::string& path, int playerChannels) : channels(playerChannels) {
        SongRecord record;
        // EXPECT rather than ASSERT, because ASSERT returns from the function and a constructor
        // can't do that.
        EXPECT_EQ(readPlayableSong(path, record).error, SongReadError::Ok);
        std::string failure;
        EXPECT_TRUE(startSndhSound(run, *record.sndh, record.subtune, hifi(), channels == 2, failure))
            << failure;
    }
    // Frames [from, to) of the song.
    std::vector<int16_t> frames(int64_t from, int64_t to) {
        // The run may render fewer channels than the player puts out, so its own count sizes the
        // pieces.
        const int songChannels = hifiChannels(run->engine->config);
        // The run only goes forward, so everything rendered is kept and an earlier range can still
        // be asked for later. It grows by whole pieces: frames(0, 30000) renders four, 32768
        // frames, and frames(30000, 50000) then adds three.
        while (static_cast<int64_t>(samples.size()) < to * channels) {
            std::vector<int16_t> piece(static_cast<size_t>(8192 * songChannels));
            atari_st::renderSndh(*run, piece.data(), 8192);
            for (size_t i = 0; i < piece.size(); ++i) {
                samples.push_back(piece[i]);
                // A mono song in a stereo player: each sample is written twice, once for left and
                // once for right.
                if (songChannels != channels) samples.push_back(piece[i]);
            }
        }
        return slice(samples, from * channels, to * channels);
    }
};

TEST(SndhPlayer, EachSubtuneIsAListEntry) {
    // A bare path expands to all its subtunes, numbered from 1, while one that already names a
    // subtune stays a single entry.
    const std::vector<std::string> paths =
        collectSongPaths({kSongs + "three-subtunes.sndh", kSongs + "vbl-frames.sndh#1"}, {});
    EXPECT_EQ(paths,
              (std::vector<std::string>{kSongs + "three-subtunes.sndh#1", kSongs + "three-subtunes.sndh#2",
                                        kSongs + "three-subtunes.sndh#3", kSongs + "vbl-frames.sndh#1"}));
    DrivenCore driven({paths[0], paths[1]}, hifiOptions());
    driven.play(2048);
    std::vector<std::string> titles;
    for (const PlayerEvent& event : driven.core.takeEvents())
        if (event.kind == PlayerEventKind::SongStarted) titles.push_back(event.song.title);
    // ASSERT, since titles[0] is read below.
    ASSERT_EQ(titles.size(), 1u);
    driven.core.next();
    driven.play(2048);
    for (const PlayerEvent& event : driven.core.takeEvents())
        if (event.kind == PlayerEventKind::SongStarted) {
            titles.push_back(event.song.title);
            EXPECT_EQ(event.song.format, SongFileFormat::Sndh);
            EXPECT_EQ(event.song.lengthSamples, 180 * 44100);  // no length tag: the default
        }
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_NE(titles[0], titles[1]);
    // Entries count from 0, so this is the second subtune.
    EXPECT_EQ(driven.core.view().song.entry, 1);
}

TEST(SndhPlayer, HeardIsTheEmulatedMachineThroughPauseAndSeek) {
    DrivenCore driven({kBusy}, hifiOptions());
    SndhReference reference(kBusy, driven.core.channels());
    // Captured samples are interleaved: frame f starts at index f * ch.
    const int ch = driven.core.channels();
    driven.play(30000);
    EXPECT_EQ(driven.heard(), reference.frames(0, 30000));
    driven.core.setPaused(true);
    driven.play(5000);
    driven.core.setPaused(false);
    driven.play(20000);
    // Paused, the output held its last sample; the song went on where it was.
    const std::vector<int16_t>& heard = driven.heard();
    // The index picks the same channel of the last frame before the pause: with two channels, i =
    // 60001 compares with 59999. ASSERT stops at the first mismatch instead of reporting
    // thousands.
    for (int64_t i = 30000 * ch; i < 35000 * ch; ++i) ASSERT_EQ(heard[i], heard[30000 * ch - ch + i % ch]);
    // The 5000 paused frames shift the capture against the song, so captured frame 35000 is song
    // frame 30000.
    EXPECT_EQ(slice(heard, 35000 * ch, 55000 * ch), reference.frames(30000, 50000));
    // A seek back to 0.5 s: the song from frame 25 on.
    const int64_t before = static_cast<int64_t>(driven.heard().size()) / ch;
    driven.core.seekTo(0.5);
    driven.play(20000);
    // Sound already due plays on for the margin, then the song continues from 0.5 s, frame 22050
    // at 44100 Hz. The 10000 frames compared fit in the 20000 pulled only while the margin is at
    // most 10000.
    const int64_t at = before + kMargin;
    EXPECT_EQ(slice(driven.heard(), at * ch, (at + 10000) * ch), reference.frames(22050, 32050));
}

TEST(SndhPlayer, VoiceTurnedOffChangesTheSoundFromTheCutOn) {
    DrivenCore driven({kBusy}, hifiOptions());
    SndhReference reference(kBusy, driven.core.channels());
    const int ch = driven.core.channels();
    driven.play(10000);
    driven.core.changeSetting(PlayerSetting::VoiceA, 0);
    driven.play(20000);
    const int64_t cut = 10000 + kMargin;
    EXPECT_EQ(slice(driven.heard(), 0, cut * ch), reference.frames(0, cut));
    // The reference keeps voice A on. This shows a difference somewhere after the cut, not
    // necessarily at its first sample; the check above shows that nothing changed earlier.
    EXPECT_NE(slice(driven.heard(), cut * ch, 30000 * ch), reference.frames(cut, 30000));
}

TEST(SndhPlayer, SubtuneWhoseInitStopsIsSkippedWithWhy) {
    DrivenCore driven({kSongs + "hostile.sndh#4", kSongs + "vbl-frames.sndh"}, hifiOptions());
    // No call to next(): the core has to move past the failed entry by itself within these frames.
    driven.play(4096);
    bool failed = false;
    bool started = false;
    for (const PlayerEvent& event : driven.core.takeEvents()) {
        if (event.kind == PlayerEventKind::SongFailed) {
            failed = true;
            // rfind from position 0 matches only at the start, so whatever detail follows the
            // prefix is left open.
            EXPECT_EQ(event.problem.rfind("the replay's init stopped the machine: address error", 0), 0u)
                << event.problem;
        }
        // Each start overwrites the flag, so the last song started has to be the second entry.
        if (event.kind == PlayerEventKind::SongStarted) started = event.song.entry == 1;
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(started);
}

}  // namespace
