// Helpers shared by the hi-fi engine tests: a chip set up by register
// writes, runs of its step-rate output, the DAC level of a step as the
// output shows it, and small songs.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "hifi/chip_tables.h"
#include "hifi/frame_driver.h"
#include "hifi/hifi_chip.h"

// Mixer values: which tones and noises are on (a set bit turns one off).
inline constexpr uint8_t kAllOff = 0x3F;
inline constexpr uint8_t kToneAOnly = 0x3E;
inline constexpr uint8_t kNoiseAOnly = 0x37;

inline HifiChip chipWith(std::initializer_list<std::pair<int, uint8_t>> writes,
                         uint32_t clock = kHifiDefaultClock) {
    HifiChip chip;
    initHifiChip(chip, clock);
    for (const auto& [reg, value] : writes) hifiWriteRegister(chip, reg, value);
    return chip;
}

inline std::vector<float> runSteps(HifiChip& chip, int32_t steps) {
    std::vector<float> out(static_cast<size_t>(steps));
    hifiRunChip(chip, out.data(), steps);
    return out;
}

// The output of one voice sounding at a DAC step, the others silent (the
// chip scales its sum by a third, as a product).
inline float voiceAt(int step) {
    return hifiLevelTable()[step] * (1.0f / 3.0f);
}

// Runs `total` steps in blocks and hands each step's output to `visit`
// with its step number, without keeping a long run in memory.
inline void visitSteps(HifiChip& chip, int64_t total, const std::function<void(int64_t, float)>& visit) {
    std::vector<float> block(1 << 16);
    for (int64_t done = 0; done < total;) {
        const auto count =
            static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(block.size()), total - done));
        hifiRunChip(chip, block.data(), count);
        for (int32_t i = 0; i < count; ++i) visit(done + i, block[i]);
        done += count;
    }
}

// Steps at which the output changes from the step before.
inline std::vector<int64_t> changeSteps(const std::vector<float>& out) {
    std::vector<int64_t> changes;
    for (size_t i = 1; i < out.size(); ++i) {
        if (out[i] != out[i - 1]) changes.push_back(static_cast<int64_t>(i));
    }
    return changes;
}

// A song whose frames live in a vector the test keeps.
struct HifiSongFixture {
    std::vector<uint8_t> bytes;
    HifiSong song;

    HifiSongFixture(const std::vector<std::vector<uint8_t>>& frames, HifiFrameRules rules,
                    int32_t stride = 14) {
        for (const auto& frame : frames) bytes.insert(bytes.end(), frame.begin(), frame.end());
        song.frames = bytes.data();
        song.frameCount = static_cast<int32_t>(frames.size());
        song.stride = stride;
        song.rules = rules;
    }
};

// A frame that holds every voice silent and leaves the envelope alone.
inline std::vector<uint8_t> silentFrame() {
    std::vector<uint8_t> frame(14, 0);
    frame[7] = kAllOff;
    frame[13] = 0xFF;
    return frame;
}
