// Helpers of the hi-fi song player tests: a YM5/YM6 record started on the
// player, and its chip output step by step through the engine's own frame
// driver (no resampling), so that every effect is seen on its chip step;
// the effects' private state, to read the slots.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "hifi_playback/hifi_song_player.h"
#include "hifi_playback/song_effects.h"
#include "tests/hifi/hifi_fixture.h"
#include "tests/playback/effect_song.h"

// 50 frames a second at 2 MHz: 5000 chip steps a frame.
inline constexpr uint64_t kStepsPerFrame50 = 5000;

inline HifiSongPlayer startedPlayer(const SongRecord& song) {
    HifiSongPlayer player;
    EXPECT_EQ(startHifiSong(player, song, 44100), HifiResult::Ok);
    return player;
}

// The next `steps` chip steps of the player's song.
inline std::vector<float> playerSteps(HifiSongPlayer& player, int32_t steps) {
    std::vector<float> out(static_cast<size_t>(steps));
    hifiDriveSteps(player.engine->driver, player.engine->chip, out.data(), steps);
    return out;
}

// Runs `total` steps in blocks, handing each step's output to `visit`.
inline void visitPlayerSteps(HifiSongPlayer& player, uint64_t total,
                             const std::function<void(uint64_t, float)>& visit) {
    std::vector<float> block(1 << 16);
    for (uint64_t done = 0; done < total;) {
        const auto count = static_cast<int32_t>(std::min<uint64_t>(block.size(), total - done));
        hifiDriveSteps(player.engine->driver, player.engine->chip, block.data(), count);
        for (int32_t i = 0; i < count; ++i) visit(done + static_cast<uint64_t>(i), block[i]);
        done += static_cast<uint64_t>(count);
    }
}

// The chip step on which tick n of a timer of `cycles` timer cycles a tick
// falls, counted from the frame that started it.
inline uint64_t tickStep(uint32_t cycles, uint64_t n, uint32_t clock = 2000000) {
    return hifiTimerTickStep(HifiSampleRate{kTimerClock, cycles}, clock, n);
}
