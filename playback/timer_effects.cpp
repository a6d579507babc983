// Timer effects, sample-exact without cutting chunks: a timer voice's
// level is handed to the renderer as one value a sample, and the sync
// buzzer's restarts as the sample indices before which they happen. Ticks
// come from exact integer arithmetic, so they never drift.
#include "timer_effects.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSineSteps = 8;

// Sine levels for each fixed level 0..15 and step 0..7, on the chip's
// Logarithm curve: the amplitude a x (1 + cos(2 pi k / 8)) / 2, as the
// nearest chip level.
struct SineLevels {
    int32_t level[16][kSineSteps];
    SineLevels() {
        const int32_t* curve = kVolumeTables[Logarithm];
        for (int l = 0; l < 16; ++l)
            for (int k = 0; k < kSineSteps; ++k) {
                const double wanted =
                    curve[l] * (1.0 + std::cos(2.0 * 3.14159265358979 * k / kSineSteps)) / 2.0;
                int best = 0;
                for (int c = 1; c <= l; ++c)
                    if (std::fabs(curve[c] - wanted) < std::fabs(curve[best] - wanted)) best = c;
                level[l][k] = best;
            }
    }
};

// Built once at start-up, so that reading it costs no guard.
const SineLevels kSineLevels;

// The volume the slot gives its voice after ticks ticks.
int32_t slotVolume(const EffectSlot& slot, uint32_t ticks) {
    if (slot.kind == EffectKind::SineTimerVoice) return sineTimerVolume(slot.volume, ticks);
    return (ticks & 1) ? 0 : slot.volume;  // the timer voice starts at its register value
}

// Moves the slot on by count samples and returns how many ticks passed.
uint64_t advance(EffectSlot& slot, uint64_t count) {
    const uint64_t moved = slot.phase + count * kTimerClock;
    slot.phase = moved % slot.period;
    slot.ticks += static_cast<uint32_t>(moved / slot.period);
    return moved / slot.period;
}

// The same for a run of at most samplesUntilTick samples, without a
// division: such a run ends at its first tick, or is one sample long.
uint64_t advanceRun(EffectSlot& slot, uint64_t count) {
    uint64_t ticks = 0;
    if (slot.period > kTimerClock) {
        slot.phase += count * kTimerClock;
    } else {
        slot.phase += slot.rest;  // one sample: whole ticks, then the rest
        ticks = slot.whole;
    }
    if (slot.phase >= slot.period) {
        slot.phase -= slot.period;
        ++ticks;
    }
    slot.ticks += static_cast<uint32_t>(ticks);
    return ticks;
}

// The length of the next run between ticks, at most limit samples.
int runLength(const EffectSlot& slot, int limit) {
    return static_cast<int>(std::min<uint64_t>(samplesUntilTick(slot), static_cast<uint64_t>(limit)));
}

// The renderer's stream value for a volume register: -1 where it follows
// the envelope, else its fixed level on the selected curve.
int32_t streamLevel(const ChipEmulator& chip, int32_t volume) {
    return (volume & 0x10) ? -1 : chip.volumeTable[volume & 15] >> 8;
}

// Writes value over count entries four at a time; up to three entries past
// them may be written too (the stream has room), and the next run or the
// renderer's bound covers them.
inline void fillRun(int32_t* __restrict out, int count, int32_t value) {
    for (int k = 0; k < count; k += 4) {
        out[k] = value;
        out[k + 1] = value;
        out[k + 2] = value;
        out[k + 3] = value;
    }
}

// A timer voice's levels for the chunk, run by run between ticks.
void fillLevels(EffectSlot& slot, const ChipEmulator& chip, int32_t* levels, int n) {
    for (int i = 0; i < n;) {
        const int run = runLength(slot, n - i);
        fillRun(levels + i, run, streamLevel(chip, slotVolume(slot, slot.ticks)));
        advanceRun(slot, static_cast<uint64_t>(run));
        i += run;
    }
}

// The sync buzzer's restarts: before each sample that follows a tick. A
// tick after the chunk's last sample restarts the envelope once the chunk
// is rendered.
void markRestarts(SongPlayer& player, EffectSlot& slot, int n) {
    ChipEmulator& chip = *player.chip;
    for (int i = 0; i < n;) {
        const int run = runLength(slot, n - i);
        const bool ticked = advanceRun(slot, static_cast<uint64_t>(run)) > 0;
        i += run;
        if (!ticked) continue;
        if (i < n) {
            chip.envelopeRestarts[chip.envelopeRestartCount++] = i;
        } else {
            player.restartAfterChunk = true;
        }
        chip.envelopeRestartShape = slot.shape;
    }
}

}  // namespace

// With the phase below one sample's worth (always so after a tick) and a
// period of more than a sample, period - phase is (whole - 1) x kTimerClock
// plus something in (0, 2 kTimerClock): the count follows from rest alone.
uint64_t samplesUntilTick(const EffectSlot& slot) {
    if (slot.period <= kTimerClock) return 1;
    if (slot.phase < kTimerClock) return slot.whole + (slot.rest > slot.phase ? 1 : 0);
    return (slot.period - slot.phase + kTimerClock - 1) / kTimerClock;
}

int32_t sineTimerVolume(int32_t registerValue, uint32_t ticks) {
    return kSineLevels.level[registerValue & 15][ticks % kSineSteps];
}

void prepareTimerEffects(SongPlayer& player, int n) {
    ChipEmulator& chip = *player.chip;
    for (EffectSlot& slot : player.position.slots) {
        switch (slot.kind) {
            case EffectKind::TimerVoice:
            case EffectKind::SineTimerVoice:
                fillLevels(slot, chip, player.levelStreams[slot.voice], n);
                chip.levelStreams[slot.voice] = player.levelStreams[slot.voice];
                break;
            case EffectKind::SyncBuzzer:
                // Only one buzzer restarts within a chunk: the list must stay ascending.
                if (chip.envelopeRestartCount == 0) {
                    markRestarts(player, slot, n);
                } else {
                    advance(slot, static_cast<uint64_t>(n));
                }
                break;
            case EffectKind::DigiDrum:
                advance(slot, static_cast<uint64_t>(n));
                break;
            case EffectKind::None:
                break;
        }
    }
}

void finishTimerEffects(SongPlayer& player) {
    ChipEmulator& chip = *player.chip;
    for (const int32_t*& stream : chip.levelStreams) stream = nullptr;
    chip.envelopeRestartCount = 0;
    if (player.restartAfterChunk) {
        chip.envelopePosition = 0;
        chip.registers.envelopeShape = chip.envelopeRestartShape & 15;
        player.restartAfterChunk = false;
    }
}
