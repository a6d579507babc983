// The hi-fi engine as the player's source: through the core and the capture
// output it plays as `render --engine hifi` does until a change; a saved
// state restored goes on as the uninterrupted song within one 16-bit step;
// a voice turned off changes the sound from the cut on and not before; a
// seek lands on its frame; a song the engine refuses is reported and skipped;
// a song played forever loops as the render loops.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "hifi_playback/hifi_song_player.h"
#include "hifi_playback/hifi_song_state.h"
#include "sound/hifi_source.h"
#include "sound/sound_source.h"
#include "player_harness.h"
#include "tools/ym_song_writer.h"

namespace {

const int kMargin = PlayerOptions{}.spliceMarginSamples;
const std::string kEffects = kFormats + "ym6-effects.ym";
const std::string kTimerDrums = kFormats + "ym5-timer-drums-60hz.ym";

// The hi-fi engine as the ideal chip, the sound the references render.
SoundSettings hifiAt(uint32_t rate) {
    SoundSettings sound;
    sound.engine = SoundEngine::Hifi;
    sound.machine = SoundMachine::Ideal;
    sound.rate = rate;
    return sound;
}

PlayerOptions hifiOptions(uint32_t rate) {
    PlayerOptions options;
    options.source = soundSourceFactory(hifiAt(rate));
    return options;
}

// A song through the hi-fi song player as the render command renders it,
// in 8192-sample calls; seeks and voices applied at the sample reached.
struct HifiReference {
    SongRecord song;
    HifiSongPlayer player;
    std::vector<int16_t> samples;

    HifiReference(const std::string& path, uint32_t rate) : song(songAt(path)) {
        EXPECT_EQ(startHifiSong(player, song, rate), HifiResult::Ok);
    }

    void renderTo(int64_t count) {
        while (static_cast<int64_t>(samples.size()) < count) {
            const int n =
                static_cast<int>(std::min<int64_t>(8192, count - static_cast<int64_t>(samples.size())));
            const size_t at = samples.size();
            samples.resize(at + static_cast<size_t>(n));
            renderHifi(*player.engine, samples.data() + at, n);
        }
    }
};

int maxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    int most = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

// Forever through the hi-fi engine: the loop part again and again as its
// render loops it, past three loops.
TEST(HifiSource, ForeverPlaysOnAsTheRenderLoops) {
    PlayerOptions options = hifiOptions(44100);
    options.end.forever = true;
    DrivenCore run({kEffects, kDemoYm2}, options);  // 200 frames at 50 Hz, loop frame 50
    const int64_t threeLoops = (200 + 3 * 150) * 882;
    run.play(threeLoops + 5000, 1024);
    HifiReference reference(kEffects, 44100);
    reference.renderTo(threeLoops + 5000);
    EXPECT_TRUE(run.heard() == reference.samples);
    EXPECT_EQ(run.core.view().song.entry, 0);
    EXPECT_EQ(run.core.view().song.lengthSamples, 200 * 882);
}

TEST(HifiSource, PlaysAsTheHifiRenderAtBothRates) {
    for (const uint32_t rate : {44100u, 48000u}) {
        for (const std::string& path : {kEffects, kDemoYm3, kTimerDrums, kDemoYm2}) {
            SCOPED_TRACE(path + " at " + std::to_string(rate));
            DrivenCore run({path}, hifiOptions(rate));
            ASSERT_EQ(run.core.sampleRate(), static_cast<int>(rate));
            run.play(70000, 441);
            HifiReference reference(path, rate);
            reference.renderTo(70000);
            EXPECT_TRUE(run.heard() == reference.samples);
        }
    }
}

// Saved at a sample, rendered on, restored, rendered again: the two agree
// within one 16-bit step; a second restore of the same state is exact. The
// states are taken in one run that went through the restores before them.
TEST(HifiSource, RestoredStateGoesOnAsTheUninterruptedSong) {
    int most = 0;
    for (const uint32_t rate : {44100u, 48000u}) {
        for (const std::string& path : {kEffects, kTimerDrums, kDemoYm2, kDemoYm3}) {
            const SongRecord song = songAt(path);
            const std::unique_ptr<SampleSource> source = makeSoundSource(hifiAt(rate));
            std::string problem;
            ASSERT_TRUE(source->start(song, PlayerSettings{}, problem));
            int64_t at = 0;
            for (const int64_t before : {0, 10001, 20442, 34097, 48192, 70001, 97777, 123457, 190000}) {
                SCOPED_TRACE(path + " at " + std::to_string(before) + ", " + std::to_string(rate) + " Hz");
                std::vector<int16_t> skipped(static_cast<size_t>(before - at) + 1);
                source->render(skipped.data(), static_cast<int>(before - at));
                SourceState state;
                source->saveState(state);
                std::vector<int16_t> straight(10000), first(10000), second(10000);
                source->render(straight.data(), 10000);
                source->restoreState(state);
                source->render(first.data(), 10000);
                source->restoreState(state);
                source->render(second.data(), 10000);
                most = std::max(most, maxDifference(straight, first));
                EXPECT_LE(maxDifference(straight, first), 1);
                EXPECT_TRUE(first == second);
                at = before + 10000;
            }
        }
    }
    RecordProperty("largest_difference_lsb", most);
}

// Voice B off at the cut: every sample before it as the render, the sound
// from it on as the render with voice B turned off at that sample.
TEST(HifiSource, VoiceTurnedOffChangesTheSoundFromTheCutOn) {
    for (const int64_t played : {20000, 60000}) {
        DrivenCore run({kEffects}, hifiOptions(44100));
        run.play(played);
        run.core.changeSetting(PlayerSetting::VoiceB, 0);
        run.play(30000);
        const int64_t cut = played + kMargin;
        HifiReference plain(kEffects, 44100);
        plain.renderTo(played + 30000);
        EXPECT_TRUE(slice(run.heard(), 0, cut) == slice(plain.samples, 0, cut));
        EXPECT_FALSE(slice(run.heard(), cut, cut + 30000) == slice(plain.samples, cut, cut + 30000));
        HifiReference muted(kEffects, 44100);
        const std::unique_ptr<SampleSource> source = makeSoundSource(hifiAt(44100));
        std::string problem;
        ASSERT_TRUE(source->start(muted.song, PlayerSettings{}, problem));
        std::vector<int16_t> expected(static_cast<size_t>(played + 30000));
        source->render(expected.data(), static_cast<int>(cut));
        source->applySetting(PlayerSetting::VoiceB, 0);
        source->render(expected.data() + cut, static_cast<int>(played + 30000 - cut));
        EXPECT_LE(
            maxDifference(slice(run.heard(), cut, played + 30000), slice(expected, cut, played + 30000)), 1);
        EXPECT_FALSE(run.core.view().settings.voiceEnabled[1]);
    }
}

// Classic-only settings leave the hi-fi sound as it is.
TEST(HifiSource, ClassicSettingsDoNotApply) {
    EXPECT_TRUE(hifiSourceApplies(PlayerSetting::VoiceA));
    EXPECT_FALSE(hifiSourceApplies(PlayerSetting::Waveform));
    DrivenCore run({kDemoYm3}, hifiOptions(44100));
    run.play(20000);
    run.core.changeSetting(PlayerSetting::Waveform, 2);
    run.core.changeSetting(PlayerSetting::DrumWidth, 4);
    run.play(20000);
    HifiReference reference(kDemoYm3, 44100);
    reference.renderTo(40000);
    EXPECT_LE(maxDifference(run.heard(), reference.samples), 1);
}

// 5 s forward from the frame heard at the cut: the engine seeks there at the cut.
TEST(HifiSource, SeekLandsOnTheFrame) {
    for (const double seconds : {5.0, -3.0}) {
        DrivenCore run({kDemoYm3}, hifiOptions(44100));
        run.play(200000);
        run.core.seekBy(seconds);
        run.play(10000);
        const int64_t cut = 200000 + kMargin;
        const int64_t heardFrame = cut / 882;  // frame 0 from sample 0
        const auto target = static_cast<uint32_t>(heardFrame + static_cast<int64_t>(seconds * 50));
        HifiReference reference(kDemoYm3, 44100);
        keepHifiSongStates(reference.player);
        reference.renderTo(cut);
        const std::vector<int16_t> before = reference.samples;
        seekHifiSongAtSample(reference.player, target);
        reference.renderTo(210000);
        EXPECT_TRUE(slice(run.heard(), 0, cut) == before);
        EXPECT_LE(maxDifference(run.heard(), reference.samples), 1) << seconds;
        EXPECT_EQ(run.core.view().elapsedSamples, target * 882 + 10000 - kMargin);
    }
}

// A source on its own as the player's reference in any layout: started on
// the song, rendered in its block size, a frame sought at the frame reached.
struct SourceReference {
    SongRecord song;
    std::unique_ptr<SampleSource> source;
    std::vector<int16_t> samples;  // the channels interleaved

    SourceReference(const std::string& path, const SoundSettings& sound)
        : song(songAt(path)), source(makeSoundSource(sound)) {
        std::string problem;
        EXPECT_TRUE(source->start(song, PlayerSettings{}, problem)) << problem;
    }

    void renderTo(int64_t frames) {
        const int channels = source->channels();
        while (static_cast<int64_t>(samples.size()) < frames * channels) {
            const int64_t done = static_cast<int64_t>(samples.size()) / channels;
            const int n = static_cast<int>(std::min<int64_t>(source->blockSamples(), frames - done));
            samples.resize(samples.size() + static_cast<size_t>(n) * channels);
            source->render(samples.data() + done * channels, n);
        }
    }
};

// In stereo (the CPC's ABC layout) the core counts frames, not samples: a
// pause holds both channels' last sample and loses nothing, and a seek lands
// on its frame in both channels, as the source alone gives them.
TEST(HifiSource, StereoPausesAndSeeksByFrames) {
    SoundSettings sound = hifiAt(44100);
    sound.machine = SoundMachine::Cpc;
    sound.stereo = StereoLayout::Abc;
    PlayerOptions options;
    options.source = soundSourceFactory(sound);
    {
        DrivenCore run({kEffects}, options);
        run.play(30000, 441);
        run.core.setPaused(true);
        run.play(5000);
        EXPECT_EQ(run.core.view().elapsedSamples, 30000);
        run.core.setPaused(false);
        run.play(40000);
        ASSERT_EQ(run.output.channels, 2);
        ASSERT_EQ(run.heard().size(), 75000u * 2);
        SourceReference reference(kEffects, sound);
        reference.renderTo(70000);
        const std::vector<int16_t>& heard = run.heard();
        EXPECT_TRUE(slice(heard, 0, 60000) == slice(reference.samples, 0, 60000));
        for (int i = 30000; i < 35000; ++i) {
            ASSERT_EQ(heard[2 * i], heard[2 * 29999]) << "left at frame " << i;
            ASSERT_EQ(heard[2 * i + 1], heard[2 * 29999 + 1]) << "right at frame " << i;
        }
        EXPECT_TRUE(slice(heard, 70000, 150000) == slice(reference.samples, 60000, 140000));
        int sidesDiffer = 0;
        for (size_t i = 0; i < heard.size(); i += 2) sidesDiffer += heard[i] != heard[i + 1];
        EXPECT_GT(sidesDiffer, 10000) << "the layout is heard";
    }
    for (const double seconds : {2.0, -1.0}) {
        DrivenCore run({kEffects}, options);
        run.play(60000);  // of 176,400 frames (4 s)
        run.core.seekBy(seconds);
        run.play(10000);
        const int64_t cut = 60000 + kMargin;
        const auto target = static_cast<uint32_t>(cut / 882 + static_cast<int64_t>(seconds * 50));
        SourceReference reference(kEffects, sound);
        reference.renderTo(cut);
        const std::vector<int16_t> before = reference.samples;
        reference.source->seekFrame(target);
        reference.renderTo(70000);
        EXPECT_TRUE(slice(run.heard(), 0, 2 * cut) == before) << seconds;
        EXPECT_LE(maxDifference(run.heard(), reference.samples), 1) << seconds;
        EXPECT_EQ(run.core.view().elapsedSamples, target * 882 + 10000 - kMargin) << seconds;
    }
}

// A song clocked at 100 Hz steps less than once a frame: the hi-fi engine
// refuses it; the player reports it with the reason and plays the next.
TEST(HifiSource, RefusedSongIsReportedAndSkipped) {
    Ym56Song slow;
    slow.clockHz = 100;
    slow.frames.assign(10, Frame16{});
    const std::string path = testing::TempDir() + "slow-" + std::to_string(getpid()) + ".ym";
    const std::vector<uint8_t> bytes = ym56MemberBytes(slow);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    DrivenCore run({path, kDemoYm3}, hifiOptions(44100));
    run.play(10000);
    const std::vector<PlayerEvent> events = run.core.takeEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].kind, PlayerEventKind::SongFailed);
    EXPECT_NE(events[0].problem.find("the hi-fi engine cannot play it: its chip clock of 100 Hz"),
              std::string::npos)
        << events[0].problem;
    EXPECT_EQ(events[1].kind, PlayerEventKind::SongStarted);
    HifiReference reference(kDemoYm3, 44100);
    reference.renderTo(10000);
    EXPECT_TRUE(run.heard() == reference.samples);
    std::remove(path.c_str());
}

}  // namespace

namespace {

// The oscilloscopes' waves: a sounding voice's moves between its level and
// silence, a timer voice's through its steps, a silent voice's is flat zero,
// a voice turned off reads zero; and
// tracing them leaves the sound as the render has it (checked by the first
// test, which plays with the meters on).
TEST(HifiSource, VoicesHaveWavesForTheOscilloscopes) {
    DrivenCore run({kEffects}, hifiOptions(44100));
    // Frames 50-99: the melody on A, a sine timer voice on B, C silent.
    run.play(55 * 882);
    VoiceLevels voices;
    ASSERT_TRUE(run.core.voicesHeard(voices));
    ASSERT_EQ(voices.wavePoints, kVoiceWavePoints);
    const auto [low, high] = std::minmax_element(voices.wave[0], voices.wave[0] + kVoiceWavePoints);
    EXPECT_EQ(*low, 0);
    EXPECT_GT(*high, 0);
    EXPECT_EQ(*std::max_element(voices.wave[2], voices.wave[2] + kVoiceWavePoints), 0);
    // The sine timer voice moves through its steps in every wave, also in
    // those that cross into the next frame: its timer effects run in the
    // trace.
    for (int piece = 0; piece < 30; ++piece) {
        run.play(1000);
        ASSERT_TRUE(run.core.voicesHeard(voices));
        const std::set<uint8_t> sineSteps(voices.wave[1], voices.wave[1] + kVoiceWavePoints);
        EXPECT_GE(sineSteps.size(), 4u) << "at sample " << run.heard().size();
    }
    run.core.changeSetting(PlayerSetting::VoiceA, 0);
    run.play(kMargin + 2048);
    ASSERT_TRUE(run.core.voicesHeard(voices));
    EXPECT_EQ(*std::max_element(voices.wave[0], voices.wave[0] + kVoiceWavePoints), 0);
}

}  // namespace
