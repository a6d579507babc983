// The clock and rate arithmetic: frame boundaries every 22050 / rate samples
// counted as a fraction, so 60 Hz and 300 Hz songs keep time exactly over
// long runs; timer ticks counted exactly over ten minutes; the clock-scaled
// steps (exact at 2 MHz, in tune at any clock); the shared songs converted
// to YM5/YM6 at their chip's 1,773,400 Hz sound at their own pitch; loops.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include "emulator/sample_renderer.h"
#include "formats/read_song.h"
#include "playback/song_player.h"
#include "tests/playback/effect_song.h"
#include "tools/ym_song_convert.h"

namespace {

using Frame = std::array<uint8_t, 16>;

// Renders total samples in stream-sized calls, checking after each call
// that exactly floor(rendered x rate / 22050) frames have been applied.
void checkFrameClock(uint32_t rate, int64_t total) {
    const uint32_t frames = static_cast<uint32_t>(total * rate / 22050 + 10);
    SongRecord song = recordOf(SongFileFormat::Ym6, std::vector<Frame>(frames, quietFrame()), rate);
    SongPlayer player;
    startSong(player, song, {}, 8);
    std::vector<uint8_t> out(8192);
    for (int64_t done = 0; done < total;) {
        const int n = static_cast<int>(std::min<int64_t>(8192, total - done));
        renderSamples(player, out.data(), n);
        done += n;
        ASSERT_EQ(player.position.nextFrame, static_cast<uint32_t>(done * rate / 22050))
            << rate << " " << done;
    }
}

TEST(Timing, FrameRatesKeepTimeOverLongRuns) {
    checkFrameClock(60, 22050ll * 3600);  // one hour: 216,000 frames of 367.5 samples
    checkFrameClock(300, 22050ll * 600);  // ten minutes: 180,000 frames of 73.5 samples
    checkFrameClock(50, 22050ll * 60);
    checkFrameClock(7, 22050ll * 60);  // 3150 samples a frame: chunks cut at 441
}

// A timer voice that runs through every frame counts exactly
// floor(samples x 2457600 / period) ticks after ten minutes.
TEST(Timing, TimerTicksDoNotDrift) {
    Frame f = quietFrame();
    f[1] = 0x10;
    f[6] = 0x40;  // predivisor 10
    f[14] = 77;
    f[8] = 12;
    const int64_t total = 22050ll * 600;
    SongRecord song = recordOf(SongFileFormat::Ym5, std::vector<Frame>(30010, f));
    SongPlayer player;
    startSong(player, song, {}, 16);
    std::vector<uint8_t> out(8192 * 2);
    for (int64_t done = 0; done < total; done += 8192)
        renderSamples(player, out.data(), static_cast<int>(std::min<int64_t>(8192, total - done)));
    // The effect started with frame 0, after the first 441 samples.
    const uint64_t period = 10ull * 77 * 22050;
    EXPECT_EQ(player.position.slots[0].ticks, static_cast<uint32_t>((total - 441) * 2457600 / period));
    EXPECT_EQ(player.position.slots[0].phase, (total - 441) * 2457600 % period);
}

TEST(Timing, ClockScaledSteps) {
    ChipEmulator chip;
    setChipClock(chip, 2000000);
    EXPECT_EQ(chip.toneStepBase, kToneStepBase);
    EXPECT_EQ(chip.noiseStepBase, kNoiseStepBase);
    EXPECT_EQ(chip.envelopeStepBase, kEnvelopeStepBase);
    for (uint32_t clock : {1000000u, 1773400u, 2000000u, 4000000u}) {
        setChipClock(chip, clock);
        EXPECT_EQ(chip.noiseStepBase, static_cast<uint32_t>(0x5A000ull * clock / 2000000));
        EXPECT_EQ(chip.envelopeStepBase, static_cast<uint32_t>(0x5A0000ull * clock / 2000000));
        // The tone at period P sounds at clock / (16 P), times the classic
        // program's own tuning (5.625 cycles a sample at 2 MHz / P = 1):
        // pitch relative error within float rounding for every period whose
        // step does not wrap (above 5.625 x clock / 2 MHz).
        const double tuning = 5.625 * 22050 * 16 / 2000000.0;
        for (int p = static_cast<int>(5.625 * clock / 2000000) + 1; p < 4096; ++p) {
            const double pitch = toneStepAt(chip.toneStepBase, p) * 22050.0 / 4294967296.0;
            const double wanted = clock / (16.0 * p) * tuning;
            ASSERT_NEAR(pitch / wanted, 1.0, 1e-6) << clock << " " << p;
        }
    }
}

// Frequency of voice v's square wave over samples, by rising edges.
double measuredPitch(const std::vector<uint8_t>& samples) {
    int edges = 0;
    size_t first = 0, last = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        if (samples[i] > samples[i - 1] + 5) {
            if (edges++ == 0) first = i;
            last = i;
        }
    return edges < 3 ? 0.0 : (edges - 1) * 22050.0 / static_cast<double>(last - first);
}

// A stretch of 25 frames in which voice v holds one period with only its
// tone on at a fixed volume, or -1.
int heldStretch(const SongRecord& song, int v) {
    for (uint32_t start = 0; start + 25 < song.frameCount; ++start) {
        const uint8_t* f0 = &song.frames[start * 16];
        const int period = (f0[2 * v + 1] & 15) * 256 + f0[2 * v];
        bool held = period >= 20;
        for (uint32_t k = 0; held && k < 25; ++k) {
            const uint8_t* f = &song.frames[(start + k) * 16];
            held = (f[2 * v + 1] & 15) * 256 + f[2 * v] == period && (f[7] & (9 << v)) == (8 << v) &&
                   (f[8 + v] & 0x1F) >= 8 && (f[8 + v] & 0x10) == 0;
        }
        if (held) return static_cast<int>(start);
    }
    return -1;
}

// The shared songs are register dumps of a 1,773,400 Hz chip. Converted to
// YM6 (and YM5) at that clock, a held note sounds at 1773400 / (16 P), about
// two semitones below the classic program's 2 MHz playback of the same dump.
TEST(Timing, ConvertedSharedSongsPlayInTune) {
    int checked = 0;
    for (const char* name : {"PA-PA-PA", "bbt2", "uranus"}) {
        const std::string path = std::string(QUIBREL_SHARED_FIXTURES "/songs/") + name + ".ym";
        if (!std::filesystem::exists(path)) continue;
        SongRecord dump;
        ASSERT_EQ(readSongFile(path.c_str(), dump).error, SongReadError::Ok);
        for (bool ym6 : {true, false}) {
            ConvertOptions options;
            options.ym6 = ym6;
            options.clockHz = 1773400;
            Ym56Song converted;
            std::string why;
            ASSERT_TRUE(convertSong(dump, options, converted, why));
            const std::vector<uint8_t> member = ym56MemberBytes(converted);
            SongRecord song;
            ASSERT_EQ(readSongBytes(member.data(), member.size(), song).error, SongReadError::Ok);
            ASSERT_EQ(song.clockHz, 1773400u);
            for (int v = 0; v < 3; ++v) {
                const int start = heldStretch(song, v);
                if (start < 0) continue;
                const uint8_t* f = &song.frames[start * 16];
                const int period = (f[2 * v + 1] & 15) * 256 + f[2 * v];
                PlayerSettings only;
                for (int o = 0; o < 3; ++o) only.voiceEnabled[o] = o == v;
                std::vector<double> pitches;
                for (const SongRecord* played : {&song, &dump}) {
                    SongPlayer player;
                    startSong(player, *played, only, 8);
                    seekFrame(player, static_cast<uint32_t>(start));
                    std::vector<uint8_t> out(441 * 24);
                    renderSamples(player, out.data(), static_cast<int>(out.size()));
                    pitches.push_back(measuredPitch(out));
                }
                const double tuning = 5.625 * 22050 * 16 / 2000000.0;
                EXPECT_NEAR(pitches[0] / (1773400.0 / (16.0 * period) * tuning), 1.0, 0.01)
                    << name << " " << v;
                EXPECT_NEAR(pitches[1] / pitches[0], 2000000.0 / 1773400.0, 0.01) << name << " " << v;
                ++checked;
            }
        }
    }
    RecordProperty("held_notes_checked", checked);
    if (checked == 0) GTEST_SKIP() << "no shared songs, or no held note in them";
}

// YM3b and YM5/YM6 songs loop to their loop frame; YM3 to frame 0.
TEST(Timing, SongsLoopToTheirLoopFrame) {
    for (uint32_t loop : {0u, 3u, 9u}) {
        SongRecord song = recordOf(SongFileFormat::Ym3b, std::vector<Frame>(10, quietFrame()));
        song.loopFrame = loop;
        SongPlayer player;
        startSong(player, song, {}, 8);
        std::vector<uint8_t> out(441);
        std::vector<uint32_t> applied;
        for (int k = 0; k < 25; ++k) {
            renderSamples(player, out.data(), 441);
            applied.push_back(currentFrame(player));
        }
        for (int k = 0; k < 25; ++k) {
            const uint32_t expected = k < 10 ? k : loop + (k - 10) % (10 - loop);
            ASSERT_EQ(applied[k], expected) << loop << " " << k;
        }
    }
}

}  // namespace
