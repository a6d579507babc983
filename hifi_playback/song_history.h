// The chip's states a hi-fi song player keeps to go back with: one at each
// step of the current resampler run on which output samples fall exactly
// (every `quantum` steps), from the engine's quantum hook.
#pragma once

#include <cstdint>
#include <deque>

#include "effect_timer.h"
#include "hifi/hifi_engine.h"
#include "song_effects.h"

struct HifiCheckpoint {
    HifiChip chip;
    HifiFrameDriver driver;
    HifiEffectSlot slots[kEffectSlotCount];
    uint32_t lastFrameSteps = 0;
    uint64_t drumEnd[kHifiVoiceCount] = {};
};

struct HifiSongHistory {
    HifiEngine* engine = nullptr;
    HifiSongEffects* effects = nullptr;
    std::deque<HifiCheckpoint> checkpoints;  // oldest first, all of the current run
    uint64_t marginSteps = 0;                // how far before a sample a restore starts at least
};

HifiCheckpoint takeCheckpoint(const HifiEngine& engine, const HifiSongEffects& effects);
void applyCheckpoint(const HifiCheckpoint& checkpoint, HifiEngine& engine, HifiSongEffects& effects);

// The run starts anew at the chip's step (a start, a seek, a restore):
// its only checkpoint is that step.
void restartHistory(HifiSongHistory& history);
