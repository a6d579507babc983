// The hi-fi song player's frame hook: at each frame start it moves the
// effect slots on over the frame that ended, sets them from the new frame,
// and schedules the frame's effect events at their chip steps.
#pragma once

#include <cstdint>
#include <vector>

#include "effect_timer.h"
#include "formats/song_record.h"
#include "hifi/frame_events.h"
#include "hifi/hifi_chip.h"

// An event the effects place in the current frame, before it is scheduled.
struct HifiEffectEvent {
    uint32_t step = 0;
    bool restart = false;  // an envelope restart with `value` as shape; else a write of `value` to `reg`
    uint8_t reg = 0;
    uint8_t value = 0;
};

// The effects' state, read and moved on by the frame hook at each frame start.
struct HifiSongEffects {
    const SongRecord* song = nullptr;
    HifiChip* chip = nullptr;
    HifiEffectSlot slots[kEffectSlotCount];
    uint32_t lastFrameSteps = 0;  // the length of the frame last started (0 after a start or a seek)
    uint64_t drumEnd[kHifiVoiceCount] = {};  // the step (driver's count) at which an own drum ends
    std::vector<HifiEffectEvent> pending;
};

// A HifiFrameHook; context is the player's HifiSongEffects.
void scheduleSongEffects(void* context, int32_t frame, HifiFrameEvents& events);

// Every slot off, no drum sounding: the state at a start or after a seek.
void resetSongEffects(HifiSongEffects& effects);
