// Timer voices, sine timer voices and the sync buzzer on the hi-fi chip:
// each tick on its chip step, against hand-worked steps and over runs of
// minutes at frame rates whose frames are not whole steps. A timer of
// predivisor p and count c ticks every p x c / 2,457,600 s; at 2 MHz a chip
// step is 8 / 2,000,000 s, so tick n falls on step ceil(n x p x c / 9.8304)
// after the frame that started it.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "hifi/chip_tables.h"
#include "hifi_playback/effect_levels.h"
#include "tests/hifi_playback/song_steps.h"

namespace {

using Frame = std::array<uint8_t, 16>;

// Voice A alone, tone and noise off (it holds its level), timer voice on A
// with predivisor code `code` and count `count`; kind 0 timer voice, 2 sine.
Frame timerVoiceFrame(int kind, uint8_t code, uint8_t count, uint8_t volume = 15) {
    Frame f = quietFrame();
    f[1] = static_cast<uint8_t>(kind << 6 | 0x10);
    f[6] = static_cast<uint8_t>(code << 5);
    f[14] = count;
    f[8] = volume;
    return f;
}

// Predivisor 10 (code 2) and count 77: 770 timer cycles, a tick every
// 78.328... steps, so on steps 79, 157, 235, 314, 392, ...
TEST(HifiEffectTicks, TimerVoiceTicksOnTheirStepsForTenMinutes) {
    const SongRecord song = recordOf(SongFileFormat::Ym5, {timerVoiceFrame(0, 2, 77)}, 60);
    HifiSongPlayer player = startedPlayer(song);
    const std::vector<float> start = playerSteps(player, 400);
    EXPECT_EQ(changeSteps(start), (std::vector<int64_t>{79, 157, 235, 314, 392}));
    EXPECT_EQ(start[0], voiceAt(31));
    EXPECT_EQ(start[79], voiceAt(1));

    // Ten minutes of 60 Hz frames (4166 or 4167 steps each): the level at
    // every step is the register's after an even count of ticks, 0 after an
    // odd one, the ticks counted from the exact steps.
    player = startedPlayer(song);
    uint64_t ticks = 0;
    uint64_t nextTick = tickStep(770, 1);
    uint64_t wrong = 0;
    visitPlayerSteps(player, 600ull * 250000, [&](uint64_t step, float value) {
        for (; nextTick <= step; nextTick = tickStep(770, ticks + 1)) ++ticks;
        if (value != voiceAt(ticks % 2 == 0 ? 31 : 1)) ++wrong;
    });
    EXPECT_EQ(wrong, 0u);
    // 150,000,000 steps hold floor(150e6 x 9.8304 / 770) = 1,915,012 ticks.
    EXPECT_EQ(ticks, 1915012u);
    // The slot's own count at the start of the frame now running.
    const uint64_t frameStart = player.engine->driver.events.frameStart;
    EXPECT_EQ(player.effects->slots[0].ticks, frameStart * 19660800 / (770ull * 2000000));
}

// A sine timer voice at volume 15 steps through 15 14 13 9 0 9 13 14 on
// the hi-fi DAC's 3 dB volumes, one step a tick, over every frame.
TEST(HifiEffectTicks, SineTimerVoiceStepsThroughItsEightVolumes) {
    const uint8_t steps15[8] = {15, 14, 13, 9, 0, 9, 13, 14};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(sineTimerVoiceVolume(15, k), steps15[k]) << k;
    EXPECT_EQ(sineTimerVoiceVolume(0x1F, 10), 13);  // the envelope bit is not used
    for (int k = 0; k < 8; ++k) EXPECT_EQ(sineTimerVoiceVolume(0, k), 0);

    const SongRecord song = recordOf(SongFileFormat::Ym6, {timerVoiceFrame(2, 2, 77)});
    HifiSongPlayer player = startedPlayer(song);
    uint64_t ticks = 0;
    uint64_t nextTick = tickStep(770, 1);
    uint64_t wrong = 0;
    visitPlayerSteps(player, 60ull * 250000, [&](uint64_t step, float value) {
        for (; nextTick <= step; nextTick = tickStep(770, ticks + 1)) ++ticks;
        if (value != voiceAt(hifiFixedVolumeStep(steps15[ticks % 8]))) ++wrong;
    });
    EXPECT_EQ(wrong, 0u);
}

// Sync buzzer, predivisor 4 (code 1) and count 100: 400 cycles, a tick every
// 40.690... steps: restarts on steps 41, 82, 123, 163, 204, ... Envelope
// shape 8 falls one DAC step every 2 chip steps (period 2), so between
// restarts the level at step s is 31 - (s - last restart) / 2. Frame 0 sets
// the shape; later frames leave it (R13 = 0xFF).
Frame buzzerFrame(uint8_t code, uint8_t count, uint8_t r13) {
    Frame f = quietFrame();
    f[1] = 0xC0 | 0x10;
    f[6] = static_cast<uint8_t>(code << 5);
    f[14] = count;
    f[8] = 0x10;
    f[11] = 2;
    f[13] = r13;
    return f;
}

uint64_t buzzerMismatches(HifiSongPlayer& player, uint32_t cycles, uint64_t total) {
    uint64_t ticks = 0;
    uint64_t lastRestart = 0;
    uint64_t nextTick = tickStep(cycles, 1);
    uint64_t wrong = 0;
    visitPlayerSteps(player, total, [&](uint64_t step, float value) {
        for (; nextTick <= step; nextTick = tickStep(cycles, ++ticks + 1)) lastRestart = step;
        if (value != voiceAt(31 - static_cast<int>((step - lastRestart) / 2 % 32))) ++wrong;
    });
    return wrong;
}

TEST(HifiEffectTicks, SyncBuzzerRestartsOnTheTickSteps) {
    std::vector<Frame> frames(3000, buzzerFrame(1, 100, 0xFF));
    frames[0][13] = 8;
    const SongRecord song = recordOf(SongFileFormat::Ym6, frames);
    HifiSongPlayer player = startedPlayer(song);
    const std::vector<float> start = playerSteps(player, 210);
    for (const int restart : {41, 82, 123, 163, 204}) {
        EXPECT_EQ(start[restart], voiceAt(31)) << restart;
        EXPECT_NE(start[restart - 1], voiceAt(31)) << restart;
    }
    EXPECT_EQ(start[81], voiceAt(31 - 20));
    player = startedPlayer(song);
    EXPECT_EQ(buzzerMismatches(player, 400, 3000 * kStepsPerFrame50), 0u);
}

// Predivisor 4 and count 96 tick every 39.0625 steps: tick 128 falls at the
// very end of frame 0 (step 5000), on frame 1's first step, where it must
// restart the envelope although frame 1 writes no shape.
TEST(HifiEffectTicks, SyncBuzzerTickOnAFrameBoundary) {
    std::vector<Frame> frames(400, buzzerFrame(1, 96, 0xFF));
    frames[0][13] = 8;
    const SongRecord song = recordOf(SongFileFormat::Ym6, frames);
    ASSERT_EQ(tickStep(384, 128), 5000u);
    HifiSongPlayer player = startedPlayer(song);
    const std::vector<float> out = playerSteps(player, 5002);
    EXPECT_EQ(out[4999], voiceAt(31 - (4999 - tickStep(384, 127)) / 2));
    EXPECT_EQ(out[5000], voiceAt(31));
    player = startedPlayer(song);
    EXPECT_EQ(buzzerMismatches(player, 384, 400 * kStepsPerFrame50), 0u);
}

// A slot that goes on with the same effect on the same voice keeps its
// phase across a change of period. Frame 0 (count 100, 400 cycles) ends
// after 122 ticks with 0.88 of a period run: 704,000,000 of 800,000,000
// units (a unit is 1 / (2,457,600 x 2,000,000) s, a step 19,660,800).
struct ContinuityCase {
    const char* what;
    Frame second;
    std::vector<int64_t> changesAfter5000;  // the first two
};

TEST(HifiEffectTicks, SlotsKeepTheirPhaseAcrossFrames) {
    const ContinuityCase cases[] = {
        // Count 200: 896,000,000 units to go, ceil(45.57) = step 46, then
        // every 81.38 steps: ceil(45.57 + 81.38) = 127.
        {"longer period", timerVoiceFrame(0, 1, 200), {5046, 5127}},
        // Count 50: the phase is past the new period, so it stops one unit
        // short: a tick at step 1, then at ceil((800e6 - 399,999,999) / U) = 21.
        {"shorter period", timerVoiceFrame(0, 1, 50), {5001, 5021}},
        // A sine timer voice on the same voice is another effect: it starts
        // afresh, its first tick 40.69 steps after the frame's start.
        {"another effect", timerVoiceFrame(2, 1, 100), {5041, 5082}},
    };
    for (const ContinuityCase& c : cases) {
        const SongRecord song = recordOf(SongFileFormat::Ym6, {timerVoiceFrame(0, 1, 100), c.second});
        HifiSongPlayer player = startedPlayer(song);
        const std::vector<float> out = playerSteps(player, 5130);
        std::vector<int64_t> changes;
        for (int64_t step : changeSteps(out))
            if (step >= 5000 && changes.size() < 2) changes.push_back(step);
        EXPECT_EQ(changes, c.changesAfter5000) << c.what;
        EXPECT_EQ(player.effects->slots[0].ticks, c.changesAfter5000[0] == 5041 ? 0u : 122u) << c.what;
    }
}

// A frame without the effect ends it: the voice plays its register again.
TEST(HifiEffectTicks, FrameWithoutTheEffectStopsIt) {
    Frame plain = quietFrame();
    plain[8] = 15;
    const SongRecord song = recordOf(SongFileFormat::Ym5, {timerVoiceFrame(0, 1, 100), plain});
    HifiSongPlayer player = startedPlayer(song);
    const std::vector<float> out = playerSteps(player, 10000);
    // Tick 123 (odd: silent) fell on step 5005 of frame 0's timer; it is gone.
    for (int64_t step = 5000; step < 10000; ++step) ASSERT_EQ(out[step], voiceAt(31)) << step;
    EXPECT_EQ(out[4999], voiceAt(31));  // tick 122: even
    EXPECT_EQ(player.effects->slots[0].kind, EffectKind::None);
}

}  // namespace
