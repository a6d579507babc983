// The hi-fi engine's timeline of one frame: scheduled events kept in step
// order and applied to the chip when the run reaches their step.
#include "hifi/frame_events.h"

#include <algorithm>

namespace {

// Refuses a step at or past the frame's end, so a frame of 0 steps takes no events.
bool schedule(HifiFrameEvents& frame, const HifiEvent& event) {
    if (event.step >= frame.frameSteps) return false;
    // The search begins at next, so events already applied are never moved; one scheduled for a
    // step already passed lands among those still waiting and is applied at the next call of
    // applyDueEvents. Equal steps keep the order they were scheduled in: with 3, 5, 9 waiting, a
    // second 5 goes before the 9.
    auto later =
        std::upper_bound(frame.events.begin() + static_cast<std::ptrdiff_t>(frame.next), frame.events.end(),
                         event.step, [](uint32_t step, const HifiEvent& other) { return step < other.step; });
    frame.events.insert(later, event);
    return true;
}

void applyEvent(const HifiEvent& event, HifiChip& chip) {
    switch (event.kind) {
        case HifiEventKind::WriteRegister:
            hifiWriteRegister(chip, event.target, event.value);
            break;
        case HifiEventKind::RestartEnvelope:
            hifiRestartEnvelope(chip, event.target);
            break;
        case HifiEventKind::StartSample:
            hifiStartSample(chip, event.target, event.bytes, event.length, event.rate);
            break;
        case HifiEventKind::StopSample:
            hifiStopSample(chip, event.target);
            break;
    }
}

}  // namespace

bool hifiScheduleWrite(HifiFrameEvents& frame, uint32_t step, int reg, uint8_t value) {
    if (reg < 0 || reg >= kHifiRegisterCount) return false;
    HifiEvent event;
    event.step = step;
    event.kind = HifiEventKind::WriteRegister;
    event.target = static_cast<uint8_t>(reg);
    event.value = value;
    return schedule(frame, event);
}

bool hifiScheduleEnvelopeRestart(HifiFrameEvents& frame, uint32_t step, int shape) {
    HifiEvent event;
    event.step = step;
    event.kind = HifiEventKind::RestartEnvelope;
    // A shape outside 0..15 is cut to its low four bits, not refused.
    event.target = static_cast<uint8_t>(shape & 0x0F);
    return schedule(frame, event);
}

bool hifiScheduleSample(HifiFrameEvents& frame, uint32_t step, int voice, const uint8_t* bytes,
                        int32_t length, HifiSampleRate rate) {
    if (voice < 0 || voice >= kHifiVoiceCount) return false;
    HifiEvent event;
    event.step = step;
    event.kind = HifiEventKind::StartSample;
    event.target = static_cast<uint8_t>(voice);
    // Only the pointer is kept, so the bytes must outlive the wait until the event is applied.
    event.bytes = bytes;
    event.length = length;
    event.rate = rate;
    return schedule(frame, event);
}

bool hifiScheduleSampleStop(HifiFrameEvents& frame, uint32_t step, int voice) {
    if (voice < 0 || voice >= kHifiVoiceCount) return false;
    HifiEvent event;
    event.step = step;
    event.kind = HifiEventKind::StopSample;
    event.target = static_cast<uint8_t>(voice);
    return schedule(frame, event);
}

// Must come before a frame's scheduling, since frameSteps is the bound; events not yet applied are
// dropped.
void resetFrameEvents(HifiFrameEvents& frame, uint64_t frameStart, uint32_t frameSteps) {
    frame.events.clear();
    frame.next = 0;
    frame.frameSteps = frameSteps;
    frame.frameStart = frameStart;
}

// Rounds up to the first whole step not before the tick. At clock 2000000 and 8000 bytes in 1
// second a tick is 31.25 steps: ticks 1, 2 and 4 fall on steps 32, 63 and 125. Computed from the
// tick's index, so rounding never adds up.
uint64_t hifiTimerTickStep(HifiSampleRate rate, uint32_t clock, uint64_t tick) {
    const unsigned __int128 numerator = static_cast<unsigned __int128>(tick) * rate.seconds * clock;
    const unsigned __int128 denominator = 8ull * rate.bytes;
    return static_cast<uint64_t>((numerator + denominator - 1) / denominator);
}

void applyDueEvents(HifiFrameEvents& frame, HifiChip& chip, uint32_t step) {
    while (frame.next < frame.events.size() && frame.events[frame.next].step <= step) {
        applyEvent(frame.events[frame.next], chip);
        ++frame.next;
    }
}

// Call applyDueEvents for the current step first: then the result lies beyond that step and the
// driver's unsigned difference cannot be 0 or wrap.
uint32_t nextEventStep(const HifiFrameEvents& frame) {
    return frame.next < frame.events.size() ? frame.events[frame.next].step : frame.frameSteps;
}
