// Effect slot timers in exact chip time. Phases and periods are whole timer
// units, so no tick drifts however long a song plays.
#include "effect_timer.h"

void setEffectSlot(HifiEffectSlot& slot, const EffectRequest& request, const uint8_t* frame, uint32_t clock,
                   int currentShape) {
    if (request.kind == EffectKind::None) {
        slot = HifiEffectSlot{};
        return;
    }
    if (slot.kind != request.kind || slot.voice != request.voice) {
        slot = HifiEffectSlot{};
        slot.kind = request.kind;
        slot.voice = request.voice;
    }
    slot.period = static_cast<uint64_t>(timerCycles(request)) * clock;
    // A shorter period than the time already run: the tick comes at once.
    if (slot.phase >= slot.period) slot.phase = slot.period - 1;
    slot.volume = frame[8 + request.voice] & 0x1F;
    // The sync buzzer restarts the shape in R13; a frame without a shape
    // write (0xFF) keeps the one the envelope has.
    slot.shape = static_cast<uint8_t>(frame[13] != 0xFF ? (frame[13] & 15) : (currentShape & 15));
}

void closeSlotFrame(HifiEffectSlot& slot, uint32_t steps) {
    if (slot.kind == EffectKind::None || slot.period == 0 || steps == 0) return;
    const uint64_t total = slot.phase + steps * kStepUnits;
    const uint64_t ticks = total / slot.period;
    // Ticks after the frame's last step begins fall on the next frame's first.
    slot.tickOnFirstStep = ticks > (total - kStepUnits) / slot.period;
    slot.ticks += ticks;
    slot.phase = total % slot.period;
}

uint64_t firstTickStep(const HifiEffectSlot& slot) {
    return (slot.period - slot.phase + kStepUnits - 1) / kStepUnits;
}

uint64_t ticksThroughStep(const HifiEffectSlot& slot, uint64_t step) {
    return slot.ticks + (slot.phase + step * kStepUnits) / slot.period;
}
