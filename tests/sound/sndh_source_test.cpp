// SNDH songs as the players' sample source: read into a record per
// subtune, the source's samples are atari_st::renderSndh's for the same
// settings whatever the calls; a saved state restored gives exactly the
// same samples again, from the kept output or re-run from the start, with
// the voices heard then; a seek lands where a plain render gets to.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sound/playable_song.h"
#include "sound/sndh_sound.h"
#include "sound/sound_source.h"

namespace {

const std::string kSongs = QUIBREL_TEST_DATA "/sndh/";
const std::string kBusy = kSongs + "busy-replay.sndh";

SoundSettings hifi() {
    SoundSettings settings;
    settings.engine = SoundEngine::Hifi;
    return settings;
}

SongRecord recordOf(const std::string& path) {
    SongRecord record;
    const SongReadResult result = readPlayableSong(path, record);
    EXPECT_EQ(result.error, SongReadError::Ok) << path << ": " << result.detail;
    return record;
}

std::unique_ptr<SampleSource> startedOn(const SongRecord& record, const SoundSettings& settings) {
    std::string problem;
    std::unique_ptr<SampleSource> source = startSoundSource(record, settings, PlayerSettings{}, problem);
    EXPECT_NE(source, nullptr) << problem;
    return source;
}

// count frames through the source in calls of `call` frames.
std::vector<int16_t> take(SampleSource& source, int64_t count, int call = 8192) {
    std::vector<int16_t> out(static_cast<size_t>(count * source.channels()));
    std::vector<VoiceLevels> levels;
    for (int64_t done = 0; done < count;) {
        const int n = static_cast<int>(std::min<int64_t>(call, count - done));
        source.render(out.data() + done * source.channels(), n, &levels, 512);
        done += n;
    }
    return out;
}

// The song as the emulated ST renders it in one call, in the source's channels.
std::vector<int16_t> reference(const SongRecord& record, const SoundSettings& settings, int channels,
                               int64_t count) {
    std::unique_ptr<atari_st::SndhRun> run;
    std::string failure;
    EXPECT_TRUE(startSndhSound(run, *record.sndh, record.subtune, settings, channels == 2, failure))
        << failure;
    const int songChannels = hifiChannels(run->engine->config);
    std::vector<int16_t> song(static_cast<size_t>(count * songChannels));
    atari_st::renderSndh(*run, song.data(), static_cast<int32_t>(count));
    if (songChannels == channels) return song;
    std::vector<int16_t> out(static_cast<size_t>(count * channels));
    for (size_t i = 0; i < song.size(); ++i) out[2 * i] = out[2 * i + 1] = song[i];
    return out;
}

TEST(SndhSource, RecordsNameTheSubtuneAndItsLength) {
    const SongRecord third = recordOf(kSongs + "three-subtunes.sndh#3");
    EXPECT_EQ(third.format, SongFileFormat::Sndh);
    EXPECT_EQ(third.subtune, 3);
    EXPECT_EQ(third.frameRate, 50u);
    EXPECT_EQ(third.frameCount, 30u * 50);  // 6000 ticks at 200 Hz
    EXPECT_EQ(third.title, "End");
    EXPECT_EQ(third.author, "A. Composer");
    EXPECT_EQ(recordOf(kSongs + "hostile.sndh#6").title, "Hostile 6/8");  // no names: the title and N/M
    const SongRecord chosen = recordOf(kSongs + "three-subtunes.sndh");
    EXPECT_EQ(chosen.subtune, 2);  // the song's default
    SongRecord none;
    EXPECT_EQ(readPlayableSong(kSongs + "three-subtunes.sndh#4", none).error, SongReadError::DamagedSong);
    const std::vector<std::string> entries = playlistEntriesOf(kSongs + "three-subtunes.sndh");
    EXPECT_EQ(entries,
              (std::vector<std::string>{kSongs + "three-subtunes.sndh#1", kSongs + "three-subtunes.sndh#2",
                                        kSongs + "three-subtunes.sndh#3"}));
    EXPECT_EQ(playlistEntriesOf(kSongs + "three-subtunes.sndh#2"),
              std::vector<std::string>{kSongs + "three-subtunes.sndh#2"});
}

TEST(SndhSource, SamplesAreTheEmulatedMachinesWhateverTheCalls) {
    const SongRecord record = recordOf(kBusy);
    for (const int twoChannels : {0, 1}) {
        SoundSettings settings = hifi();
        settings.stereo = twoChannels != 0 ? StereoLayout::Abc : StereoLayout::Mono;
        const std::unique_ptr<SampleSource> source = startedOn(record, settings);
        const int64_t count = 3 * 8192 + 100;
        const std::vector<int16_t> expected = reference(record, settings, source->channels(), count);
        for (const int call : {8192, 777}) {
            const std::unique_ptr<SampleSource> fresh = startedOn(record, settings);
            EXPECT_EQ(take(*fresh, count, call), expected)
                << "channels " << source->channels() << ", call " << call;
        }
    }
}

// Render, save, render N, restore, render N again: the same samples, for a
// state the kept output still holds and for one it no longer does.
TEST(SndhSource, RestoredStateGivesTheSameSamplesAgain) {
    const SongRecord record = recordOf(kBusy);
    const struct {
        int64_t before;
        int64_t after;
    } cases[] = {{5000, 8192}, {3 * 8192, 200000}, {0, 100}};
    for (const auto& c : cases) {
        const std::unique_ptr<SampleSource> source = startedOn(record, hifi());
        take(*source, c.before);
        SourceState state;
        source->saveState(state);
        const std::vector<int16_t> first = take(*source, c.after, 1000);
        source->restoreState(state);
        EXPECT_EQ(take(*source, c.after), first) << c.before << " then " << c.after;
        source->restoreState(state);
        EXPECT_EQ(take(*source, c.after, 333), first) << c.before << " then " << c.after << ", again";
    }
}

// A voice turned off is off from the sample at which it was, and a state
// saved before that restores the voice with it.
TEST(SndhSource, VoicesHeardAreTheStatesToo) {
    const SongRecord record = recordOf(kBusy);
    const std::unique_ptr<SampleSource> source = startedOn(record, hifi());
    const std::vector<int16_t> whole = take(*source, 40000);
    source->restoreState(SourceState{});  // not a state: nothing changes
    const std::unique_ptr<SampleSource> muted = startedOn(record, hifi());
    const std::vector<int16_t> head = take(*muted, 20000);
    SourceState before;
    muted->saveState(before);
    muted->applySetting(PlayerSetting::VoiceA, 0);
    SourceState after;
    muted->saveState(after);
    const std::vector<int16_t> tail = take(*muted, 20000);
    const std::vector<int16_t> wholeTail(whole.begin() + 20000 * source->channels(), whole.end());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), whole.begin()));
    EXPECT_NE(tail, wholeTail);
    muted->restoreState(before);
    EXPECT_EQ(take(*muted, 20000), wholeTail);
    muted->restoreState(after);
    EXPECT_EQ(take(*muted, 20000), tail);
}

// Forward runs on, backward goes back: either way the samples from the
// frame's first are those a plain render has there (frame n at n x rate / 50).
TEST(SndhSource, SeekLandsWhereAPlainRenderGets) {
    const SongRecord record = recordOf(kBusy);
    const SoundSettings settings = hifi();
    const std::unique_ptr<SampleSource> plain = startedOn(record, settings);
    const int channels = plain->channels();
    const std::vector<int16_t> whole = take(*plain, 200000);
    const auto from = [&](int64_t frame) {
        const int64_t at = (frame * plain->sampleRate() + 49) / 50;
        return std::vector<int16_t>(whole.begin() + at * channels, whole.begin() + (at + 4000) * channels);
    };
    const std::unique_ptr<SampleSource> source = startedOn(record, settings);
    take(*source, 10000);
    for (const uint32_t frame : {200u, 150u, 1u, 170u}) {
        source->seekFrame(frame);
        EXPECT_EQ(take(*source, 4000), from(frame)) << "frame " << frame;
    }
}

TEST(SndhSource, ClassicEngineRefusesWithTheReason) {
    const SongRecord record = recordOf(kBusy);
    std::string problem;
    EXPECT_EQ(startSoundSource(record, SoundSettings{}, PlayerSettings{}, problem), nullptr);
    EXPECT_EQ(problem, "SNDH songs play with the hi-fi engine only");
    const SongRecord hostile = recordOf(kSongs + "hostile.sndh#4");
    EXPECT_EQ(startSoundSource(hostile, hifi(), PlayerSettings{}, problem), nullptr);
    EXPECT_EQ(problem.rfind("the replay's init stopped the machine: address error", 0), 0u) << problem;
}

}  // namespace
