// The timer of one effect slot in exact chip time: setting a slot from a
// frame's request, the chip steps inside a frame on which its ticks fall,
// and moving it on over a whole frame. A tick falls on the first chip step
// at or after its exact time, as hifiTimerTickStep places them.
#pragma once

#include <cstdint>

#include "formats/effect_requests.h"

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

// A chip step in timer units: 8 / clock s x kTimerClock x clock.
inline constexpr uint64_t kStepUnits = 8ull * kTimerClock;

// Sets the slot from the frame's request (None clears it); frame holds the
// frame's registers, currentShape the envelope shape after the frame.
void setEffectSlot(HifiEffectSlot& slot, const EffectRequest& request, const uint8_t* frame, uint32_t clock,
                   int currentShape);

// Moves the slot on over a frame of `steps` chip steps.
void closeSlotFrame(HifiEffectSlot& slot, uint32_t steps);

// The first step after the frame's start on which a tick falls (1 or later).
uint64_t firstTickStep(const HifiEffectSlot& slot);
// Ticks since the effect's start, as they stand at step `step` of the frame.
uint64_t ticksThroughStep(const HifiEffectSlot& slot, uint64_t step);

// Calls visit(step, ticks) for each step of the frame (1 to frameSteps - 1)
// on which one or more ticks fall, with the slot's tick count after them.
template <typename Visit>
void forEachTickStep(const HifiEffectSlot& slot, uint32_t frameSteps, Visit visit) {
    if (slot.kind == EffectKind::None || slot.period == 0) return;
    for (uint64_t step = firstTickStep(slot); step < frameSteps;) {
        const uint64_t inFrame = (slot.phase + step * kStepUnits) / slot.period;
        visit(static_cast<uint32_t>(step), slot.ticks + inFrame);
        step = ((inFrame + 1) * slot.period - slot.phase + kStepUnits - 1) / kStepUnits;
    }
}
