// The timer effects of YM5 and YM6 frames on the hi-fi chip, frame by frame.
// Timer voices write their voice's volume register at every tick, the sync
// buzzer restarts the envelope, and a DigiDrum plays one of the song's own
// drums as a sample through the volume register, a byte a tick. Events at
// the frame's first step come first (the frame's own state), then the
// ticks inside it in step order, slot 0 before slot 1 on a shared step.
#include "song_effects.h"

#include <algorithm>

#include "effect_levels.h"
#include "effect_timer.h"

namespace {

constexpr uint8_t kMixerRegister = 7;
constexpr uint8_t kFirstVolumeRegister = 8;

uint8_t voiceMixerBits(int voice) {
    return static_cast<uint8_t>(9u << voice);  // the voice's tone and noise
}

bool isTimerVoice(EffectKind kind) {
    return kind == EffectKind::TimerVoice || kind == EffectKind::SineTimerVoice;
}

uint8_t slotVolume(const HifiEffectSlot& slot, uint64_t ticks) {
    return slot.kind == EffectKind::SineTimerVoice ? sineTimerVoiceVolume(slot.volume, ticks)
                                                   : timerVoiceVolume(slot.volume, ticks);
}

// The slot's state at the frame's first step: a timer voice's volume as its
// ticks have left it, a buzzer's restart for a tick that fell there.
void scheduleSlotStart(const HifiEffectSlot& slot, HifiFrameEvents& events) {
    if (isTimerVoice(slot.kind)) {
        hifiScheduleWrite(events, 0, kFirstVolumeRegister + slot.voice, slotVolume(slot, slot.ticks));
    } else if (slot.kind == EffectKind::SyncBuzzer && slot.tickOnFirstStep) {
        hifiScheduleEnvelopeRestart(events, 0, slot.shape);
    }
}

// The slot's ticks inside the frame, appended in step order.
void collectSlotTicks(const HifiEffectSlot& slot, uint32_t frameSteps, std::vector<HifiEffectEvent>& out) {
    if (isTimerVoice(slot.kind)) {
        const auto reg = static_cast<uint8_t>(kFirstVolumeRegister + slot.voice);
        forEachTickStep(slot, frameSteps, [&](uint32_t step, uint64_t ticks) {
            out.push_back({step, false, reg, slotVolume(slot, ticks)});
        });
    } else if (slot.kind == EffectKind::SyncBuzzer) {
        forEachTickStep(slot, frameSteps, [&](uint32_t step, uint64_t) {
            out.push_back({step, true, 0, slot.shape});
        });
    }
}

// A frame that carries a drum starts it (restarting a sounding one) at the
// frame's start, a byte a tick; the voice's volume register, which held the
// drum's number, reads 0. A number outside the song's drums starts nothing.
bool startOwnDrum(HifiSongEffects& effects, const HifiEffectSlot& slot, HifiFrameEvents& events) {
    const int voice = slot.voice;
    hifiScheduleWrite(events, 0, kFirstVolumeRegister + voice, 0);
    const std::vector<std::vector<uint8_t>>& drums = effects.song->drums;
    if (slot.volume >= drums.size() || drums[slot.volume].empty()) return false;
    const std::vector<uint8_t>& drum = drums[slot.volume];
    const uint32_t clock = effects.chip->clock;
    const HifiSampleRate rate{kTimerClock, static_cast<uint32_t>(slot.period / clock)};
    const auto length = static_cast<int32_t>(drum.size());
    hifiScheduleSample(events, 0, voice, drum.data(), length, rate);
    effects.drumEnd[voice] =
        events.frameStart + hifiTimerTickStep(rate, clock, static_cast<uint64_t>(length));
    return true;
}

struct DrumReturn {
    uint32_t step;
    int voice;
};

// A drum sounds on its voice alone, as the song player plays it: while it
// sounds the voice's tone and noise are held off, so the voice holds the
// sample's level; they come back at the step the drum ends.
void holdDrumVoices(HifiSongEffects& effects, HifiFrameEvents& events,
                    const bool (&starting)[kHifiVoiceCount]) {
    const uint8_t mixer = effects.chip->registers[kMixerRegister];
    const uint64_t frameEnd = events.frameStart + events.frameSteps;
    uint8_t held = 0;
    DrumReturn returns[kHifiVoiceCount];
    int returnCount = 0;
    for (int v = 0; v < kHifiVoiceCount; ++v) {
        if (!starting[v] && !effects.chip->samples[v].active) continue;
        held |= voiceMixerBits(v);
        if (effects.drumEnd[v] < frameEnd)
            returns[returnCount++] = {static_cast<uint32_t>(effects.drumEnd[v] - events.frameStart), v};
    }
    if (held == 0) return;
    hifiScheduleWrite(events, 0, kMixerRegister, mixer | held);
    // At most three: in step order by insertion.
    for (int i = 1; i < returnCount; ++i) {
        for (int j = i; j > 0 && returns[j].step < returns[j - 1].step; --j)
            std::swap(returns[j], returns[j - 1]);
    }
    for (int i = 0; i < returnCount; ++i) {
        held &= static_cast<uint8_t>(~voiceMixerBits(returns[i].voice));
        effects.pending.push_back(
            {returns[i].step, false, kMixerRegister, static_cast<uint8_t>(mixer | held)});
    }
}

void setSlotsFromFrame(HifiSongEffects& effects, const uint8_t* frame) {
    EffectRequest requests[kEffectSlotCount];
    readEffectRequests(frame, effects.song->format, requests);
    for (int s = 0; s < kEffectSlotCount; ++s) {
        setEffectSlot(effects.slots[s], requests[s], frame, effects.chip->clock, effects.chip->registers[13]);
    }
}

void scheduleFrame(HifiSongEffects& effects, HifiFrameEvents& events) {
    effects.pending.clear();
    bool starting[kHifiVoiceCount] = {};
    for (const HifiEffectSlot& slot : effects.slots) {
        if (slot.kind != EffectKind::DigiDrum) continue;
        if (startOwnDrum(effects, slot, events)) starting[slot.voice] = true;
    }
    holdDrumVoices(effects, events, starting);
    for (const HifiEffectSlot& slot : effects.slots) scheduleSlotStart(slot, events);
    // Each run of events is in step order; merging keeps equal steps in order.
    for (const HifiEffectSlot& slot : effects.slots) {
        const auto from = static_cast<std::ptrdiff_t>(effects.pending.size());
        collectSlotTicks(slot, events.frameSteps, effects.pending);
        std::inplace_merge(
            effects.pending.begin(), effects.pending.begin() + from, effects.pending.end(),
            [](const HifiEffectEvent& a, const HifiEffectEvent& b) { return a.step < b.step; });
    }
    for (const HifiEffectEvent& event : effects.pending) {
        if (event.restart) {
            hifiScheduleEnvelopeRestart(events, event.step, event.value);
        } else {
            hifiScheduleWrite(events, event.step, event.reg, event.value);
        }
    }
}

}  // namespace

void scheduleSongEffects(void* context, int32_t frame, HifiFrameEvents& events) {
    auto& effects = *static_cast<HifiSongEffects*>(context);
    for (HifiEffectSlot& slot : effects.slots) closeSlotFrame(slot, effects.lastFrameSteps);
    effects.lastFrameSteps = events.frameSteps;
    const SongRecord& song = *effects.song;
    if (frame < 0 || static_cast<uint32_t>(frame) >= song.frameCount) {
        for (HifiEffectSlot& slot : effects.slots) slot = HifiEffectSlot{};
        return;
    }
    if (song.format != SongFileFormat::Ym5 && song.format != SongFileFormat::Ym6) return;
    setSlotsFromFrame(effects, song.frames.data() + static_cast<size_t>(frame) * kRecordFrameSize);
    scheduleFrame(effects, events);
}

void resetSongEffects(HifiSongEffects& effects) {
    for (HifiEffectSlot& slot : effects.slots) slot = HifiEffectSlot{};
    effects.lastFrameSteps = 0;
    for (uint64_t& end : effects.drumEnd) end = 0;
    effects.pending.clear();
}
