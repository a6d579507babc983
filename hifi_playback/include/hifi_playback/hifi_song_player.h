// The hi-fi song player: a song record of any format the formats path reads
// through the hi-fi engine, at the song's clock, frame rate and loop frame,
// its frames by the YM2 or YM3 rules with the effect bits off, and the timer
// effects of YM5 and YM6 (timer voice, DigiDrum from the song's own drums,
// sine timer voice, sync buzzer) at their exact chip steps. Output comes from
// renderHifi / renderHifiFloat on the player's engine.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/effect_requests.h"
#include "formats/song_record.h"
#include "hifi/hifi_engine.h"

// One timer effect slot, kept in exact time: a unit is 1 / (kTimerClock x
// clock) s, so a chip step is 8 x kTimerClock units and a timer period is
// predivisor x count x clock units. Continuity is the song player's: a slot
// that goes on with the same effect on the same voice keeps its phase and
// tick count, whatever its period becomes.
struct HifiEffectSlot {
    EffectKind kind = EffectKind::None;
    int32_t voice = 0;
    uint64_t period = 0;           // units between ticks
    uint64_t phase = 0;            // units from the last tick to the frame's start, below period
    uint64_t ticks = 0;            // ticks from the effect's start to the frame's start
    bool tickOnFirstStep = false;  // the last of them falls on the frame's first step
    uint8_t volume = 0;            // the voice's volume register (5 bits); a drum's number
    uint8_t shape = 0;             // the shape a sync buzzer restarts
};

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

struct HifiSongPlayer {
    std::unique_ptr<HifiEngine> engine;
    std::unique_ptr<HifiSongEffects> effects;
};

// The engine's view of a record's frames (16 bytes a frame) and its settings
// for a record at an output rate.
HifiSong hifiSongFromRecord(const SongRecord& song);
HifiConfig hifiConfigFor(const SongRecord& song, uint32_t outputRate);

// Starts the song from its first frame. The record must outlive the player
// (its frames and drums are read in place). Fails as createHifiEngine does:
// BadConfig for a clock and frame rate that give frames shorter than a chip
// step (or an output rate out of range).
HifiResult startHifiSong(HifiSongPlayer& player, const SongRecord& song, uint32_t outputRate);

// Goes to a frame (past the end: frame 0) with the effects started afresh
// and sounding drums stopped, as the song player seeks.
void seekHifiSong(HifiSongPlayer& player, uint32_t frame);

// Output samples of one pass through the song at the output rate.
uint64_t hifiSongSampleCount(const SongRecord& song, uint32_t outputRate);
