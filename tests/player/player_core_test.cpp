// The player core driven by hand: what the output takes equals the render
// of the songs until a command; a pause loses and repeats nothing; a
// setting, a seek or a move in the playlist starts exactly at the cut just
// past what the output had taken, with the source brought to that sample,
// also when the cut falls before a song end already rendered; songs follow
// one another without a gap, each as its own render.
#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <fstream>

#include <unistd.h>

#include <cstdio>

#include "player_harness.h"
#include "song_export/song_pcm.h"
#include "player/song_end.h"
#include "sound/song_length.h"
#include "tests/cli/song_members.h"

namespace {

const int kMargin = PlayerOptions{}.spliceMarginSamples;

std::vector<PlayerEventKind> kinds(const std::vector<PlayerEvent>& events) {
    std::vector<PlayerEventKind> out;
    for (const PlayerEvent& e : events) out.push_back(e.kind);
    return out;
}

TEST(PlayerCore, PlaysEachSongAsItsRenderWithoutGaps) {
    const std::vector<std::string> songs = {kFormats + "ym6-effects.ym", kDemoYm3,
                                            kFormats + "ym5-timer-drums-60hz.ym"};
    DrivenCore run(songs);
    int64_t total = 0;
    std::vector<int16_t> expected;
    for (const std::string& path : songs) {
        Reference reference(path);
        const int64_t length = songSampleCount(reference.song);
        reference.renderTo(length);
        expected.insert(expected.end(), reference.samples.begin(), reference.samples.end());
        total += length;
    }
    run.play(total + 1000, 441);
    EXPECT_TRUE(run.core.finished());
    ASSERT_EQ(run.heard().size(), static_cast<size_t>(total + 1000));
    EXPECT_TRUE(slice(run.heard(), 0, total) == expected);
    // After the end the output holds the last sample: no click, no noise.
    for (int64_t i = total; i < total + 1000; ++i) ASSERT_EQ(run.heard()[i], expected.back());
}

// A DigiDrum that ends inside a chunk leaves the rest of the chunk silent,
// so a YM2 song sounds as it does only in the render's 8192-sample calls:
// the core renders whole calls and hands them out a piece at a time.
TEST(PlayerCore, SoundComesInTheRendersCalls) {
    const std::string path = testing::TempDir() + "drums-" + std::to_string(getpid()) + ".ym";
    const std::vector<uint8_t> member = makeSongMember(SongFormat::Ym2, 400, 5);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(member.data()), static_cast<std::streamsize>(member.size()));
    Reference reference(path), pieces(path);
    const int64_t length = songSampleCount(reference.song);
    reference.renderTo(length);
    std::vector<int16_t> smallCalls(static_cast<size_t>(length));
    for (int64_t at = 0; at < length; at += 512)
        renderSamples(pieces.player, reinterpret_cast<uint8_t*>(smallCalls.data() + at),
                      static_cast<int>(std::min<int64_t>(512, length - at)));
    ASSERT_FALSE(smallCalls == reference.samples) << "the song shows the drums' chunk ends";
    DrivenCore run({path});
    run.play(length);
    EXPECT_TRUE(run.heard() == reference.samples);
    std::remove(path.c_str());
}

// The shared songs (real music converted to YM3 and songs composed for the
// tests), one after another, each as its own render.
TEST(PlayerCore, SharedSongsPlayAsTheirRenders) {
    std::vector<std::string> songs;
    for (const char* name : {"PA-PA-PA.ym", "bbt2.ym", "uranus.ym", "own-ym3.ym", "own-ym2.ym"}) {
        const std::string path = std::string(QUIBREL_SHARED_FIXTURES "/songs/") + name;
        if (std::ifstream(path).good()) songs.push_back(path);
    }
    if (songs.empty()) GTEST_SKIP() << "no shared fixtures beside the checkout";
    DrivenCore run(songs);
    std::vector<int16_t> expected;
    for (const std::string& path : songs) {
        Reference reference(path);
        reference.renderTo(songSampleCount(reference.song));
        expected.insert(expected.end(), reference.samples.begin(), reference.samples.end());
    }
    run.play(static_cast<int64_t>(expected.size()), 1024);
    EXPECT_TRUE(run.heard() == expected);
    EXPECT_TRUE(run.core.finished());
}

TEST(PlayerCore, RepeatsPlayTheLoopPartAsTheRenderLoops) {
    PlayerOptions options;
    options.end.loops = 2;
    const std::string path = kFormats + "ym6-effects.ym";  // 200 frames, loop frame 50
    DrivenCore run({path}, options);
    Reference reference(path);
    const int64_t length = (200 + 2 * 150) * 441;
    reference.renderTo(length);
    run.play(length + 512);
    EXPECT_TRUE(slice(run.heard(), 0, length) == reference.samples);
    EXPECT_TRUE(run.core.finished());
}

// Loops then a fade: the core's samples are the export's with the same
// settings (the song's PCM as the export renders it, faded as it fades).
TEST(PlayerCore, LoopsAndFadeSoundAsTheExport) {
    const std::string path = kFormats + "ym6-effects.ym";  // 200 frames, loop frame 50: 14 s with 2 loops
    SoundSettings sound;
    sound.loops = 2;
    sound.fadeSeconds = 1.0;
    SongPcm pcm;
    std::string failure;
    int status = 0;
    ASSERT_TRUE(loadSongPcm(path, SettingChoices{}, sound, false, pcm, failure, status)) << failure;
    std::vector<int16_t> exported;
    std::vector<int16_t> block(kStreamBufferSamples);
    for (int64_t at = 0; at < pcm.samples; at += kStreamBufferSamples) {
        renderSongPcm(pcm, block.data());
        const int64_t count = std::min<int64_t>(kStreamBufferSamples, pcm.samples - at);
        applyFade(pcm.fade, at, block.data(), count, 1);
        exported.insert(exported.end(), block.begin(), block.begin() + count);
    }
    ASSERT_EQ(pcm.fade.fadeSamples, 22050);

    PlayerOptions options;
    options.end = songEndFor(sound);
    DrivenCore run({path}, options);
    run.play(static_cast<int64_t>(exported.size()) + 512, 1000);
    const std::vector<int16_t> heard = slice(run.heard(), 0, static_cast<int64_t>(exported.size()));
    EXPECT_TRUE(heard == exported);
    // The fade is heard: the last second falls to silence, the one before is whole.
    EXPECT_EQ(heard.back(), 0);
    Reference plain(path);
    plain.renderTo(static_cast<int64_t>(exported.size()));
    const auto before = static_cast<std::ptrdiff_t>(exported.size() - 22050);
    EXPECT_TRUE(std::equal(heard.begin(), heard.begin() + before, plain.samples.begin()));
    EXPECT_FALSE(std::equal(heard.begin() + before, heard.end(), plain.samples.begin() + before));
    EXPECT_TRUE(run.core.finished());
}

// Forever: the loop part again and again, as the song's render loops it,
// far past where any count of loops would end; the fade asked for with it
// is not heard (there is no end to fade), and Next moves on.
TEST(PlayerCore, ForeverPlaysTheLoopPartUntilACommand) {
    const std::string path = kFormats + "ym6-effects.ym";  // 200 frames, loop frame 50
    SoundSettings sound;
    sound.forever = true;
    sound.loops = 3;
    sound.fadeSeconds = 3.0;
    PlayerOptions options;
    options.end = songEndFor(sound);
    DrivenCore run({path, kDemoYm2}, options);
    const int64_t tenLoops = (200 + 10 * 150) * 441;
    run.play(tenLoops + 5000, 1024);
    Reference reference(path);
    reference.renderTo(tenLoops + 5000);
    EXPECT_TRUE(run.heard() == reference.samples);
    const PlayerView view = run.core.view();
    EXPECT_TRUE(view.hasSong);
    EXPECT_TRUE(view.song.forever);
    EXPECT_EQ(view.song.entry, 0);
    for (const PlayerEvent& event : run.core.takeEvents())
        EXPECT_EQ(event.kind, PlayerEventKind::SongStarted) << "nothing ended";

    run.core.next();
    run.play(20000);
    Reference two(kDemoYm2);
    two.renderTo(20000 - kMargin);
    EXPECT_TRUE(slice(run.heard(), tenLoops + 5000 + kMargin, tenLoops + 25000) == two.samples);
    EXPECT_EQ(run.core.view().song.entry, 1);
}

struct ForeverPlace {
    int64_t heard;    // samples heard of the song
    int64_t frame;    // the frame in the song shown
    int64_t elapsed;  // the place in the song shown
};

class ForeverView : public testing::TestWithParam<ForeverPlace> {};

// A song played forever shows the length of one pass, and its place in the
// song: within the pass, back in the loop part after each pass's end (the
// classic engine's frame f sounds from (f + 1) x 441 on).
TEST_P(ForeverView, ShowsThePlaceInTheSong) {
    const ForeverPlace& c = GetParam();
    PlayerOptions options;
    options.end.forever = true;
    DrivenCore run({kFormats + "ym6-effects.ym"}, options);  // 200 frames, loop frame 50
    run.play(c.heard, 1000);
    const PlayerView view = run.core.view();
    EXPECT_EQ(view.song.lengthSamples, 200 * 441);
    EXPECT_EQ(view.frame, c.frame);
    EXPECT_EQ(view.elapsedSamples, c.elapsed);
    EXPECT_LE(view.elapsedSamples, view.song.lengthSamples);
}

INSTANTIATE_TEST_SUITE_P(
    Places, ForeverView,
    testing::Values(ForeverPlace{121 * 441 + 7, 120, 121 * 441 + 7},           // in the first pass
                    ForeverPlace{200 * 441 + 7, 199, 200 * 441},               // its last frame: at the end
                    ForeverPlace{201 * 441 + 7, 50, 51 * 441 + 7},             // the loop frame again
                    ForeverPlace{(201 + 3 * 150 + 20) * 441, 70, 71 * 441}));  // three loops later

TEST(PlayerCore, PauseLosesAndRepeatsNothing) {
    DrivenCore run({kDemoYm3});
    run.play(30000);
    run.core.setPaused(true);
    EXPECT_EQ(run.core.view().state, PlayState::Paused);
    run.play(5000);
    const int64_t elapsed = run.core.view().elapsedSamples;
    EXPECT_EQ(elapsed, 30000);
    run.core.setPaused(false);
    run.play(40000);
    Reference reference(kDemoYm3);
    reference.renderTo(70000);
    const std::vector<int16_t>& heard = run.heard();
    EXPECT_TRUE(slice(heard, 0, 30000) == slice(reference.samples, 0, 30000));
    for (int i = 30000; i < 35000; ++i) ASSERT_EQ(heard[i], heard[29999]);  // the level held
    EXPECT_TRUE(slice(heard, 35000, 75000) == slice(reference.samples, 30000, 70000));
}

struct SettingCase {
    const char* name;
    std::string song;
    PlayerSetting setting;
    int value;
};

class LiveSetting : public ::testing::TestWithParam<SettingCase> {};

// The change starts at the cut, the output's position plus the margin: the
// samples before it as they were rendered, those after as the song player
// gives them with the setting applied at that sample.
TEST_P(LiveSetting, StartsAtTheCutWithNothingReplayed) {
    const SettingCase& c = GetParam();
    DrivenCore run({c.song});
    run.play(20000);
    run.core.changeSetting(c.setting, c.value);
    EXPECT_EQ(settingValue(run.core.view().settings, c.setting), c.value);
    run.play(30000);
    const int64_t cut = 20000 + kMargin;
    Reference reference(c.song);
    reference.renderTo(cut);
    applySetting(reference.player, c.setting, c.value);
    reference.renderTo(50000);
    EXPECT_TRUE(run.heard() == reference.samples);
    Reference unchanged(c.song);
    unchanged.renderTo(50000);
    EXPECT_FALSE(run.heard() == unchanged.samples) << "the setting was heard";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LiveSetting,
    ::testing::Values(SettingCase{"waveform", kDemoYm3, PlayerSetting::Waveform, Sinus},
                      SettingCase{"curve", kDemoYm3, PlayerSetting::VolumeCurve, Linear},
                      SettingCase{"voiceA", kDemoYm3, PlayerSetting::VoiceA, 0},
                      SettingCase{"voiceC_drums", kDemoYm2, PlayerSetting::VoiceC, 0},
                      SettingCase{"drumWidth", kDemoYm2, PlayerSetting::DrumWidth, 4},
                      SettingCase{"timerVoice", kFormats + "ym6-effects.ym", PlayerSetting::VoiceA, 0}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

// Two changes in one block: the second rewinds to the saved state after the
// first, not to the block's start.
TEST(PlayerCore, ChangesWithinOneBlockKeepEachOther) {
    DrivenCore run({kDemoYm3});
    run.play(9000);
    run.core.changeSetting(PlayerSetting::VoiceB, 0);
    run.play(1000);
    run.core.changeSetting(PlayerSetting::Waveform, Triangular);
    run.play(10000);
    Reference reference(kDemoYm3);
    reference.renderTo(9000 + kMargin);
    applySetting(reference.player, PlayerSetting::VoiceB, 0);
    reference.renderTo(10000 + kMargin);
    applySetting(reference.player, PlayerSetting::Waveform, Triangular);
    reference.renderTo(20000);
    EXPECT_TRUE(run.heard() == reference.samples);
}

// While paused the output takes nothing, so the change starts at the very
// next sample.
TEST(PlayerCore, ChangeWhilePausedStartsAtTheNextSample) {
    DrivenCore run({kDemoYm3});
    run.play(12345, 345);
    run.core.setPaused(true);
    run.core.changeSetting(PlayerSetting::VoiceA, 0);
    run.play(1000);
    run.core.setPaused(false);
    run.play(20000);
    Reference reference(kDemoYm3);
    reference.renderTo(12345);
    applySetting(reference.player, PlayerSetting::VoiceA, 0);
    reference.renderTo(32345);
    const std::vector<int16_t>& heard = run.heard();
    EXPECT_TRUE(slice(heard, 0, 12345) == slice(reference.samples, 0, 12345));
    EXPECT_TRUE(slice(heard, 13345, 33345) == slice(reference.samples, 12345, 32345));
}

// A cut before a song end that is already rendered: the old song's end is
// rendered again with the change, the next song starts afresh with it, and
// each song's start and end is told once.
TEST(PlayerCore, ChangeBeforeARenderedSongEnd) {
    const std::string first = kFormats + "ym6-4bit-drums.ym";  // 44100 samples
    DrivenCore run({first, kDemoYm3});
    run.play(44100 - 1500, 500);
    run.core.changeSetting(PlayerSetting::VoiceC, 0);
    run.play(1500 + 30000, 500);
    Reference one(first);
    one.renderTo(44100 - 1500 + kMargin);
    applySetting(one.player, PlayerSetting::VoiceC, 0);
    one.renderTo(44100);
    PlayerSettings noC;
    noC.voiceEnabled[2] = 0;
    Reference two(kDemoYm3, noC);
    two.renderTo(30000);
    std::vector<int16_t> expected = one.samples;
    expected.insert(expected.end(), two.samples.begin(), two.samples.end());
    EXPECT_TRUE(run.heard() == expected);
    EXPECT_EQ(kinds(run.core.takeEvents()),
              (std::vector{PlayerEventKind::SongStarted, PlayerEventKind::SongEnded,
                           PlayerEventKind::SongStarted}));
}

// Seeks land on the frame heard at the cut plus or minus the exact number
// of frames, applied at the cut.
TEST(PlayerCore, SeekLandsOnTheExactFrame) {
    struct Case {
        double seconds;
        int64_t playedBefore;
    };
    for (const Case c :
         {Case{5.0, 30000}, Case{30.0, 100}, Case{-5.0, 300000}, Case{-30.0, 200000}, Case{-5.0, 50000}}) {
        DrivenCore run({kDemoYm3});
        run.play(c.playedBefore);
        run.core.seekBy(c.seconds);
        run.play(10000);
        const int64_t cut = c.playedBefore + kMargin;
        const int64_t heardFrame = cut / 441 - 1;
        const int64_t target = std::max<int64_t>(heardFrame + static_cast<int64_t>(c.seconds * 50), 0);
        Reference reference(kDemoYm3);
        reference.renderTo(cut);
        seekFrame(reference.player, static_cast<uint32_t>(target));
        reference.renderTo(c.playedBefore + 10000);
        EXPECT_TRUE(run.heard() == reference.samples) << c.seconds << " from " << c.playedBefore;
        EXPECT_EQ(run.core.view().elapsedSamples, (target + 1) * 441 + 10000 - kMargin) << c.seconds;
    }
}

// A seek to a frame lands on it whatever the sample heard, and the view
// then names it as the frame sounding.
TEST(PlayerCore, SeekToFrameLandsOnThatFrame) {
    for (const int64_t playedBefore : {int64_t{100}, int64_t{30000 + 220}, int64_t{300000}}) {
        for (const int64_t frame : {int64_t{0}, int64_t{123}, int64_t{777}}) {
            DrivenCore run({kDemoYm3});
            run.play(playedBefore);
            run.core.seekToFrame(frame);
            run.play(10000);
            const int64_t cut = playedBefore + kMargin;
            Reference reference(kDemoYm3);
            reference.renderTo(cut);
            seekFrame(reference.player, static_cast<uint32_t>(frame));
            reference.renderTo(playedBefore + 10000);
            EXPECT_TRUE(run.heard() == reference.samples) << frame << " from " << playedBefore;
            const PlayerView view = run.core.view();
            EXPECT_EQ(view.elapsedSamples, (frame + 1) * 441 + 10000 - kMargin) << frame;
            EXPECT_EQ(view.frame, frame + (10000 - kMargin) / 441) << frame;
        }
    }
}

// Past the loop frame a seek counts the repeats: the frame it lands on is
// the loop part's.
TEST(PlayerCore, SeekIntoTheRepeatsLandsInTheLoopPart) {
    PlayerOptions options;
    options.end.loops = 3;
    const std::string path = kFormats + "ym3b-loop.ym";  // 150 frames, loop frame 75
    DrivenCore run({path}, options);
    run.play(1000);
    // Cut at sample 1512, in frame 2: to frame 252 of the run, which is
    // file frame 75 + (252 - 150) % 75 = 102.
    run.core.seekBy(5.0);
    run.play(5000);
    const int64_t cut = 1000 + kMargin;
    Reference reference(path);
    reference.renderTo(cut);
    seekFrame(reference.player, 102);
    reference.renderTo(cut + 5000 - kMargin);
    EXPECT_TRUE(run.heard() == reference.samples);
}

TEST(PlayerCore, SeekPastTheEndStartsTheNextSong) {
    const std::string first = kFormats + "ym5-plain.ym";  // 2 s
    DrivenCore run({first, kDemoYm2});
    run.play(10000);
    run.core.seekBy(5.0);
    run.play(20000);
    Reference one(first);
    one.renderTo(10000 + kMargin);
    Reference two(kDemoYm2);
    two.renderTo(20000 - kMargin);
    std::vector<int16_t> expected = one.samples;
    expected.insert(expected.end(), two.samples.begin(), two.samples.end());
    EXPECT_TRUE(run.heard() == expected);
    EXPECT_EQ(run.core.view().song.path, kDemoYm2);
}

TEST(PlayerCore, NextAndPreviousStartSongsAfreshAtTheCut) {
    DrivenCore run({kDemoYm3, kDemoYm2});
    run.play(10000);
    run.core.next();
    run.play(10000);
    run.core.previous();
    run.play(10000);
    run.core.previous();  // at the first song: it starts again
    run.play(10000);
    Reference a(kDemoYm3), b(kDemoYm2), a2(kDemoYm3), a3(kDemoYm3);
    a.renderTo(10000 + kMargin);
    b.renderTo(10000);
    a2.renderTo(10000);
    a3.renderTo(10000 - kMargin);
    std::vector<int16_t> expected;
    for (const Reference* r : {&a, &b, &a2, &a3})
        expected.insert(expected.end(), r->samples.begin(), r->samples.end());
    EXPECT_TRUE(run.heard() == expected);
    const std::vector<PlayerEvent> events = run.core.takeEvents();
    std::vector<int> entries;
    for (const PlayerEvent& e : events)
        if (e.kind == PlayerEventKind::SongStarted) entries.push_back(e.song.entry);
    EXPECT_EQ(entries, (std::vector{0, 1, 0, 0}));
}

// Keys faster than the songs they start: two nexts at one cut skip two
// songs; a setting changed at the cut where a next started a song applies
// to that song from its start, and the next is kept.
TEST(PlayerCore, CommandsAtOneCutKeepEachOther) {
    const std::string c = kFormats + "ym5-plain.ym";
    DrivenCore skipping({kDemoYm3, kDemoYm2, c});
    skipping.play(10000);
    skipping.core.next();
    skipping.core.next();
    skipping.play(5000);
    Reference a(kDemoYm3), third(c);
    a.renderTo(10000 + kMargin);
    third.renderTo(5000 - kMargin);
    std::vector<int16_t> expected = a.samples;
    expected.insert(expected.end(), third.samples.begin(), third.samples.end());
    EXPECT_TRUE(skipping.heard() == expected);
    EXPECT_EQ(kinds(skipping.core.takeEvents()),
              (std::vector{PlayerEventKind::SongStarted, PlayerEventKind::SongEnded,
                           PlayerEventKind::SongStarted}));

    DrivenCore paused({kDemoYm3, kDemoYm2});
    paused.play(10000);
    paused.core.setPaused(true);
    paused.core.next();
    paused.play(1000);
    paused.core.changeSetting(PlayerSetting::VoiceA, 0);
    paused.play(1000);
    paused.core.setPaused(false);
    paused.play(20000);
    PlayerSettings noA;
    noA.voiceEnabled[0] = 0;
    Reference second(kDemoYm2, noA);
    second.renderTo(20000);
    EXPECT_TRUE(slice(paused.heard(), 12000, 32000) == second.samples);
    EXPECT_EQ(kinds(paused.core.takeEvents()),
              (std::vector{PlayerEventKind::SongStarted, PlayerEventKind::SongEnded,
                           PlayerEventKind::SongStarted}));
}

// Broken and missing files are told when the run reaches them and passed
// over; the good songs play in order without a gap.
TEST(PlayerCore, BrokenFilesAreReportedAndSkipped) {
    const std::string broken = QUIBREL_TEST_DATA "/archives/crc-mismatch.lzh";
    const std::string missing = QUIBREL_TEST_DATA "/no-such-song.ym";
    const std::string good = kFormats + "ym5-plain.ym";
    DrivenCore run({broken, good, missing, broken, good});
    run.play(2 * 44100 + 2000);
    Reference reference(good);
    reference.renderTo(44100);
    std::vector<int16_t> expected = reference.samples;
    expected.insert(expected.end(), reference.samples.begin(), reference.samples.end());
    EXPECT_TRUE(slice(run.heard(), 0, 2 * 44100) == expected);
    const std::vector<PlayerEvent> events = run.core.takeEvents();
    using K = PlayerEventKind;
    EXPECT_EQ(kinds(events), (std::vector{K::SongFailed, K::SongStarted, K::SongEnded, K::SongFailed,
                                          K::SongFailed, K::SongStarted, K::SongEnded, K::PlaylistEnded}));
    EXPECT_EQ(events[0].error, SongReadError::DepackingError);
    EXPECT_EQ(events[3].error, SongReadError::CannotOpen);
    EXPECT_EQ(events[3].song.path, missing);
    EXPECT_EQ(events[4].song.positionInPass, 4);
    EXPECT_EQ(events[6].playedSamples, 44100);
}

TEST(PlayerCore, ALoopOfBrokenFilesEnds) {
    PlaylistOptions order;
    order.loop = true;
    DrivenCore run({QUIBREL_TEST_DATA "/archives/empty.lzh", QUIBREL_TEST_DATA "/archives/bad-magic.lzh"}, {},
                   order);
    run.core.service();
    EXPECT_TRUE(run.core.finished());
    EXPECT_EQ(kinds(run.core.takeEvents()),
              (std::vector{PlayerEventKind::SongFailed, PlayerEventKind::SongFailed,
                           PlayerEventKind::PlaylistEnded}));
}

TEST(PlayerCore, EventsAreToldWhenTheirSampleIsHeard) {
    const std::string song = kFormats + "ym5-plain.ym";  // 44100 samples
    DrivenCore run({song, song});
    run.play(44100 - 100);
    EXPECT_EQ(kinds(run.core.takeEvents()), (std::vector{PlayerEventKind::SongStarted}));
    run.play(100);
    EXPECT_TRUE(run.core.takeEvents().empty()) << "the second song's first sample is not heard yet";
    run.play(1);
    EXPECT_EQ(kinds(run.core.takeEvents()),
              (std::vector{PlayerEventKind::SongEnded, PlayerEventKind::SongStarted}));
    const PlayerView view = run.core.view();
    EXPECT_EQ(view.song.positionInPass, 2);
    EXPECT_EQ(view.elapsedSamples, 1);
    EXPECT_EQ(view.song.lengthSamples, 44100);
}

// At the end of a list played once, previous plays its last song; the run
// then ends again.
TEST(PlayerCore, PreviousAfterTheEnd) {
    const std::string song = kFormats + "ym5-plain.ym";
    DrivenCore run({song});
    run.play(44100 + 1000);
    EXPECT_EQ(run.core.view().state, PlayState::Ended);
    EXPECT_FALSE(run.core.view().hasSong);
    run.core.previous();
    run.play(44100 + 1000);
    Reference reference(song);
    reference.renderTo(44100);
    EXPECT_TRUE(slice(run.heard(), 45100, 45100 + 44100) == reference.samples);
    EXPECT_TRUE(run.core.finished());
}

// Gain scales the distance from the silent level, clipped at the top.
TEST(PlayerCore, GainScalesAboveSilence) {
    PlayerOptions options;
    options.gainDb = -6.0;
    DrivenCore quiet({kDemoYm3}, options);
    quiet.play(20000);
    Reference reference(kDemoYm3);
    reference.renderTo(20000);
    const double factor = std::pow(10.0, -6.0 / 20.0);
    for (int i = 0; i < 20000; ++i) {
        const double above = (reference.samples[i] + 32768.0) * factor;
        ASSERT_NEAR(quiet.heard()[i], above - 32768.0, 1.0) << i;
    }
    quiet.core.setGain(100.0);
    EXPECT_EQ(quiet.core.view().gainDb, kMaxGainDb);
}

TEST(PlayerCore, ViewShowsTheSongHeardAndItsVoices) {
    DrivenCore run({kFormats + "ym6-effects.ym"});
    run.play(75 * 441);
    const PlayerView view = run.core.view();
    ASSERT_TRUE(view.hasSong);
    EXPECT_EQ(view.song.title, "All effects");
    EXPECT_EQ(view.song.format, SongFileFormat::Ym6);
    EXPECT_EQ(view.song.lengthSamples, 200 * 441);
    EXPECT_EQ(view.elapsedSamples, 75 * 441);
    EXPECT_EQ(view.sampleRate, 22050);
    EXPECT_EQ(view.playlistSize, 1);
    // Frames 50-99: the melody on A, a sine timer voice on B, C silent.
    EXPECT_GT(view.levels.level[0], 0);
    EXPECT_GT(view.levels.level[1], 0);
    EXPECT_EQ(view.levels.level[2], 0);
    int16_t recent[64];
    ASSERT_EQ(run.core.recentSamples(recent, 64), 64);
    EXPECT_TRUE(std::equal(recent, recent + 64, run.heard().end() - 64));
    // The meters show what is heard: a voice switched off reads 0 from the cut.
    run.core.changeSetting(PlayerSetting::VoiceA, 0);
    run.play(kMargin + 1024);
    EXPECT_EQ(run.core.view().levels.level[0], 0);
}

// The lock-free feed hands out the voices of the piece heard, as the view
// has them: waves that move on a sounding voice, flat zero on a silent one.
TEST(PlayerCore, VoicesHeardFeedTheOscilloscopes) {
    DrivenCore run({kFormats + "ym6-effects.ym"});
    VoiceLevels voices;
    EXPECT_FALSE(run.core.voicesHeard(voices));
    run.play(75 * 441);
    ASSERT_TRUE(run.core.voicesHeard(voices));
    const VoiceLevels& viewed = run.core.view().levels;
    EXPECT_EQ(std::memcmp(&voices, &viewed, sizeof voices), 0);
    ASSERT_EQ(voices.wavePoints, kVoiceWavePoints);
    const auto span = [&](int v) {
        const auto [low, high] = std::minmax_element(voices.wave[v], voices.wave[v] + voices.wavePoints);
        return *high - *low;
    };
    EXPECT_GT(span(0) + span(1), 0);
    EXPECT_EQ(span(2), 0);
    EXPECT_EQ(voices.wave[2][0], 0);
    for (int v = 0; v < 3; ++v)
        EXPECT_LE(*std::max_element(voices.wave[v], voices.wave[v] + kVoiceWavePoints), voices.level[v]) << v;
}

// An edited list: the song heard goes on sample for sample (unless it was
// removed: then it ends at the cut), the view counts it in the new list at
// once, and the song after it is the new list's next.
struct ListEdit {
    const char* name;
    std::vector<int> newOrder;  // old entries in their new order
    int heardEntryAfter;        // the song heard's entry in the new list (-1: removed)
    int nextOld;                // the old entry of the song that follows
};

class EditedList : public testing::TestWithParam<ListEdit> {};

TEST_P(EditedList, GoesOnWithTheSongHeard) {
    const ListEdit& edit = GetParam();
    const std::vector<std::string> songs = {kFormats + "ym6-4bit-drums.ym", kDemoYm3,
                                            kFormats + "ym5-plain.ym"};
    const std::string added = kFormats + "ym3b-loop.ym";
    DrivenCore run(songs);
    run.play(20000, 500);
    std::vector<std::string> paths;
    std::vector<int> map(songs.size(), -1);
    for (int old : edit.newOrder) {
        if (old >= 0) map[static_cast<size_t>(old)] = static_cast<int>(paths.size());
        paths.push_back(old >= 0 ? songs[static_cast<size_t>(old)] : added);
    }
    run.core.takeEvents();
    run.core.replacePlaylist(Playlist(paths, {}), map);
    EXPECT_EQ(run.core.view().song.entry, edit.heardEntryAfter);
    EXPECT_EQ(run.core.view().playlistSize, static_cast<int>(paths.size()));
    const int64_t heardLength = edit.heardEntryAfter >= 0 ? 44100 : 20000 + kMargin;
    run.play(heardLength - 20000 + 30000, 500);
    Reference heard(songs[0]);
    heard.renderTo(heardLength);
    const std::string nextPath = edit.nextOld >= 0 ? songs[static_cast<size_t>(edit.nextOld)] : added;
    Reference next(nextPath);
    next.renderTo(30000);
    std::vector<int16_t> expected = heard.samples;
    expected.insert(expected.end(), next.samples.begin(), next.samples.end());
    EXPECT_TRUE(run.heard() == expected);
    const std::vector<PlayerEvent> events = run.core.takeEvents();
    ASSERT_EQ(kinds(events), (std::vector{PlayerEventKind::SongEnded, PlayerEventKind::SongStarted}));
    EXPECT_EQ(events[0].song.entry, edit.heardEntryAfter);
    EXPECT_EQ(events[1].song.path, nextPath);
    EXPECT_EQ(paths[static_cast<size_t>(events[1].song.entry)], nextPath);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditedList,
    testing::Values(ListEdit{"moved", {0, 2, 1}, 0, 2}, ListEdit{"added_before", {-1, 0, 1, 2}, 1, 1},
                    ListEdit{"added_after", {0, -1, 1, 2}, 0, -1}, ListEdit{"other_removed", {0, 2}, 0, 2},
                    ListEdit{"heard_removed", {1, 2}, -1, 1}),
    [](const testing::TestParamInfo<ListEdit>& info) { return std::string(info.param.name); });

}  // namespace

// An underrun is a pull that finds less rendered than it asks for while
// the run goes on: the output fills in the held level and the view counts
// it. A pull while paused or after the run's end wants nothing rendered.
TEST(PlayerCore, UnderrunsCountPullsThatFindTooLittleRendered) {
    DrivenCore run({kFormats + "ym6-effects.ym"});
    run.play(20000);
    EXPECT_EQ(run.core.view().underruns, 0u);
    // The engine has not kept up: more asked for than it rendered ahead.
    const PlayerOptions options;
    run.output.pullNow(options.queueSamples + options.pieceSamples);
    EXPECT_EQ(run.core.view().underruns, 1u);
    EXPECT_EQ(run.heard().back(), run.heard()[run.heard().size() - 2]);
    run.output.pullNow(256);
    EXPECT_EQ(run.core.view().underruns, 2u);
    run.core.setPaused(true);
    run.output.pullNow(256);
    EXPECT_EQ(run.core.view().underruns, 2u);
    run.core.setPaused(false);
    run.play(200 * 441 + 5000);
    EXPECT_TRUE(run.core.finished());
    EXPECT_EQ(run.core.view().underruns, 2u);
}
