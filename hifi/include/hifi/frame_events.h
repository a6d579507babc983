// What happens inside one frame of the hi-fi engine besides the frame's own
// registers: register writes, envelope restarts and sample starts, each at
// an exact chip step counted from the frame's start. Effects (timer voices,
// sync buzzers, drums) are made of these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hifi/hifi_chip.h"

enum class HifiEventKind : uint8_t { WriteRegister, RestartEnvelope, StartSample, StopSample };

struct HifiEvent {
    uint32_t step = 0;  // chip steps after the frame's start
    HifiEventKind kind = HifiEventKind::WriteRegister;
    uint8_t target = 0;  // register, shape, or voice
    uint8_t value = 0;
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    HifiSampleRate rate;
};

// The current frame's events in step order; events at the same step keep the
// order they were scheduled in. Cleared at each frame start.
struct HifiFrameEvents {
    std::vector<HifiEvent> events;
    size_t next = 0;
    uint32_t frameSteps = 0;  // the frame's length: events must come before it
    uint64_t frameStart = 0;  // the frame's first step, counted from the start or the last seek
};

// The chip step at which tick n of a timer running at `rate` ticks a second
// falls, counted from the timer's start: the first step at or after
// n x seconds / bytes seconds, ceil(n x seconds x clock / (8 x bytes)). A
// sample player passes its bytes on these same steps, so a timer effect that
// keeps its own start can place each of its writes exactly, frame by frame.
uint64_t hifiTimerTickStep(HifiSampleRate rate, uint32_t clock, uint64_t tick);

// Each returns false, scheduling nothing, for a step at or past the frame's end.
bool hifiScheduleWrite(HifiFrameEvents& frame, uint32_t step, int reg, uint8_t value);
bool hifiScheduleEnvelopeRestart(HifiFrameEvents& frame, uint32_t step, int shape);
bool hifiScheduleSample(HifiFrameEvents& frame, uint32_t step, int voice, const uint8_t* bytes,
                        int32_t length, HifiSampleRate rate);
bool hifiScheduleSampleStop(HifiFrameEvents& frame, uint32_t step, int voice);

// Starts a frame of `frameSteps` steps from step `frameStart` with no events.
void resetFrameEvents(HifiFrameEvents& frame, uint64_t frameStart, uint32_t frameSteps);
// Applies every event due at `step` to the chip, in order.
void applyDueEvents(HifiFrameEvents& frame, HifiChip& chip, uint32_t step);
// The step of the next event not yet applied, or the frame's end.
uint32_t nextEventStep(const HifiFrameEvents& frame);
