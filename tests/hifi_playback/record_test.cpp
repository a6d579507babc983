// The hi-fi song player as a whole: a YM2 or YM3 song read by the formats
// path renders exactly as the classic song image through the engine; each
// format's clock, frame rate, loop frame and register rules reach the
// engine; effect bits never reach the chip; seeking starts effects afresh
// and stops drums; songs the engine cannot play are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "emulator/chip_emulator.h"
#include "formats/read_song.h"
#include "loader/load_song.h"
#include "loader/song_image.h"
#include "tests/hifi_playback/song_steps.h"

namespace {

namespace fs = std::filesystem;
using Frame = std::array<uint8_t, 16>;

std::vector<fs::path> classicSongs() {
    std::vector<fs::path> songs;
    for (const char* dir : {QUIBREL_SHARED_FIXTURES "/songs", QUIBREL_SOURCE_DIR "/songs"}) {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir, error))
            if (entry.path().extension() == ".ym") songs.push_back(entry.path());
    }
    std::sort(songs.begin(), songs.end());
    return songs;
}

std::vector<int16_t> renderSamples(HifiEngine& engine, size_t count) {
    std::vector<int16_t> out(count);
    for (size_t done = 0; done < count;) {
        const auto n = static_cast<int32_t>(std::min<size_t>(8192, count - done));
        EXPECT_EQ(renderHifi(engine, out.data() + done, n), n);
        done += static_cast<size_t>(n);
    }
    return out;
}

// The whole song and two seconds past its loop (the first 90 s of a longer
// one), at both output rates.
TEST(HifiRecord, ClassicSongsRenderAsTheirSongImage) {
    int compared = 0;
    for (const fs::path& path : classicSongs()) {
        auto chip = std::make_unique<ChipEmulator>();
        SongImage image;
        ASSERT_EQ(loadSong(*chip, image, path.c_str()), LoadError::Ok) << path;
        SongRecord record;
        ASSERT_EQ(readSongFile(path.c_str(), record).error, SongReadError::Ok) << path;
        for (const uint32_t rate : {44100u, 48000u}) {
            HifiConfig config;
            config.outputRate = rate;
            const uint64_t length = hifiSamplesForFrames(config, record.frameCount) + 2 * rate;
            const size_t count = static_cast<size_t>(std::min<uint64_t>(length, 90ull * rate));
            std::unique_ptr<HifiEngine> classic;
            ASSERT_EQ(createHifiEngine(classic, hifiSongFromImage(image), config), HifiResult::Ok);
            HifiSongPlayer player;
            ASSERT_EQ(startHifiSong(player, record, rate), HifiResult::Ok);
            EXPECT_TRUE(renderSamples(*classic, count) == renderSamples(*player.engine, count))
                << path << " at " << rate;
        }
        releaseSong(image);
        ++compared;
    }
    EXPECT_GE(compared, 2);  // the demo songs at least
}

struct ViewCase {
    const char* what;
    SongFileFormat format;
    uint32_t clock;
    uint32_t rate;
    uint32_t loop;
    HifiFrameRules rules;
    int32_t loopSeen;
};

TEST(HifiRecord, EachFormatReachesTheEngine) {
    const ViewCase cases[] = {
        {"YM2", SongFileFormat::Ym2, 2000000, 50, 0, HifiFrameRules::Ym2, 0},
        {"YM3", SongFileFormat::Ym3, 2000000, 50, 0, HifiFrameRules::Ym3, 0},
        {"YM3b", SongFileFormat::Ym3b, 2000000, 50, 7, HifiFrameRules::Ym3, 7},
        {"YM5", SongFileFormat::Ym5, 1773400, 60, 20, HifiFrameRules::Ym3, 20},
        {"YM6", SongFileFormat::Ym6, 1000000, 300, 39, HifiFrameRules::Ym3, 39},
        {"loop past the end", SongFileFormat::Ym6, 2000000, 50, 40, HifiFrameRules::Ym3, 0},
    };
    for (const ViewCase& c : cases) {
        SongRecord song = recordOf(c.format, std::vector<Frame>(40, quietFrame()), c.rate, c.clock);
        song.loopFrame = c.loop;
        const HifiSong view = hifiSongFromRecord(song);
        EXPECT_EQ(view.frames, song.frames.data()) << c.what;
        EXPECT_EQ(view.frameCount, 40) << c.what;
        EXPECT_EQ(view.stride, 16) << c.what;
        EXPECT_EQ(view.rules, c.rules) << c.what;
        EXPECT_EQ(view.loopFrame, c.loopSeen) << c.what;
        const HifiConfig config = hifiConfigFor(song, 48000);
        EXPECT_EQ(config.clock, c.clock) << c.what;
        EXPECT_EQ(config.frameRate.frames, c.rate) << c.what;
        EXPECT_EQ(config.frameRate.seconds, 1u) << c.what;
        EXPECT_EQ(config.outputRate, 48000u) << c.what;
    }
    // 40 frames at 300 Hz are 2/15 s: 6400 samples at 48 kHz.
    SongRecord fast = recordOf(SongFileFormat::Ym6, std::vector<Frame>(40, quietFrame()), 300);
    EXPECT_EQ(hifiSongSampleCount(fast, 48000), 6400u);
}

// Voice A at tone period 0x134 and volume 12 with noise period 5: the high
// bits of R1, R6 and R8 and the counts in R14/R15 are effect data, which a
// YM6 frame without a voice for its effect leaves out of the chip's sound.
TEST(HifiRecord, EffectBitsNeverReachTheChip) {
    Frame plain = quietFrame();
    plain[0] = 0x34, plain[1] = 0x01, plain[6] = 0x05, plain[7] = 0x36, plain[8] = 12;
    Frame flagged = plain;
    flagged[1] |= 0x40;  // effect kind without a voice
    flagged[3] |= 0xC0;
    flagged[6] |= 0xE0;
    flagged[8] |= 0xA0;
    flagged[14] = 77;
    flagged[15] = 99;
    const SongRecord plainSong = recordOf(SongFileFormat::Ym6, {plain, plain});
    HifiSongPlayer plainPlayer = startedPlayer(plainSong);
    const SongRecord flaggedSong = recordOf(SongFileFormat::Ym6, {flagged, flagged});
    HifiSongPlayer flaggedPlayer = startedPlayer(flaggedSong);
    EXPECT_EQ(playerSteps(plainPlayer, 10000), playerSteps(flaggedPlayer, 10000));
    EXPECT_EQ(flaggedPlayer.engine->chip.period[kHifiToneA], 0x134u);
    EXPECT_EQ(flaggedPlayer.engine->chip.period[kHifiNoise], 10u);
}

// Frame 0 starts a long drum on C and a timer voice on A; after a seek to
// frame 1 (no effects) the drum is silent at once, and a seek to frame 0
// starts the timer afresh: its first tick 41 steps later, its count 0.
TEST(HifiRecord, SeekStartsEffectsAfresh) {
    Frame effects = quietFrame();
    effects[1] = 0x10, effects[6] = 0x20, effects[14] = 100, effects[8] = 15;  // timer voice A
    effects[3] = 0x30, effects[15] = 100, effects[10] = 0;                     // drum 0 on C
    effects[8] |= 0x20;
    SongRecord song = recordOf(SongFileFormat::Ym5, {effects, quietFrame()});
    song.drums = {std::vector<uint8_t>(100000, 255)};
    HifiSongPlayer player = startedPlayer(song);
    playerSteps(player, 3000);
    ASSERT_TRUE(player.engine->chip.samples[2].active);
    seekHifiSong(player, 1);
    EXPECT_FALSE(player.engine->chip.samples[2].active);
    for (float value : playerSteps(player, 100)) ASSERT_EQ(value, 0.0f);
    seekHifiSong(player, 0);
    const std::vector<float> out = playerSteps(player, 100);
    EXPECT_EQ(player.effects->slots[0].ticks, 0u);
    // Voice C's drum sits at volume 15 throughout; voice A's ticks change the sum.
    EXPECT_EQ(changeSteps(out), (std::vector<int64_t>{41, 82}));
    seekHifiSong(player, 7);  // past the end: frame 0
    EXPECT_EQ(hifiNextFrame(*player.engine), 0);
}

// A 100 Hz chip steps 12.5 times a second: a frame at 50 Hz would be
// shorter than a step. The engine refuses it; nothing is started.
TEST(HifiRecord, RefusesSongsWithFramesShorterThanAChipStep) {
    const SongRecord song = recordOf(SongFileFormat::Ym6, {quietFrame()}, 50, 100);
    HifiSongPlayer player;
    EXPECT_EQ(startHifiSong(player, song, 44100), HifiResult::BadConfig);
    EXPECT_EQ(player.engine, nullptr);
    EXPECT_EQ(player.effects, nullptr);
}

// The committed YM5/YM6 fixtures play through the player with every effect,
// the same in any size of render call (effects are scheduled by frame, not
// by call).
TEST(HifiRecord, EffectFixturesPlayTheSameInAnyCallSize) {
    for (const char* name : {"ym6-effects.ym", "ym5-timer-drums-60hz.ym", "ym6-4bit-drums.ym"}) {
        const std::string path = std::string(QUIBREL_TEST_DATA "/formats/") + name;
        SongRecord song;
        ASSERT_EQ(readSongFile(path.c_str(), song).error, SongReadError::Ok) << name;
        HifiSongPlayer player;
        ASSERT_EQ(startHifiSong(player, song, 44100), HifiResult::Ok) << name;
        const size_t count = hifiSongSampleCount(song, 44100);
        const std::vector<int16_t> out = renderSamples(*player.engine, count);
        HifiSongPlayer pieces = startedPlayer(song);
        std::vector<int16_t> again(count);
        for (size_t done = 0, size = 1; done < count; done += size, size = size * 3 % 1999 + 1) {
            size = std::min(size, count - done);
            ASSERT_EQ(renderHifi(*pieces.engine, again.data() + done, static_cast<int32_t>(size)),
                      static_cast<int32_t>(size));
        }
        EXPECT_TRUE(out == again) << name;
        const auto loudest = std::max_element(out.begin(), out.end(),
                                              [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); });
        EXPECT_GT(std::abs(*loudest), 1000) << name;
    }
}

}  // namespace
