// Timer effects, sample-exact without cutting chunks: a timer voice's
// volume is handed to the renderer as one value a sample, and the sync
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

const SineLevels& sineLevels() {
    static const SineLevels levels;
    return levels;
}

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

// A timer voice's volumes for the chunk, run by run between ticks.
void fillVolumes(EffectSlot& slot, int32_t* volumes, int n) {
    for (int i = 0; i < n;) {
        const int run =
            static_cast<int>(std::min<uint64_t>(samplesUntilTick(slot), static_cast<uint64_t>(n - i)));
        std::fill(volumes + i, volumes + i + run, slotVolume(slot, slot.ticks));
        advance(slot, static_cast<uint64_t>(run));
        i += run;
    }
}

// The sync buzzer's restarts: before each sample that follows a tick. A
// tick after the chunk's last sample restarts the envelope once the chunk
// is rendered.
void markRestarts(SongPlayer& player, EffectSlot& slot, int n) {
    ChipEmulator& chip = *player.chip;
    for (int i = 0; i < n;) {
        const int run =
            static_cast<int>(std::min<uint64_t>(samplesUntilTick(slot), static_cast<uint64_t>(n - i)));
        const bool ticked = advance(slot, static_cast<uint64_t>(run)) > 0;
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

uint64_t samplesUntilTick(const EffectSlot& slot) {
    return (slot.period - slot.phase + kTimerClock - 1) / kTimerClock;
}

int32_t sineTimerVolume(int32_t registerValue, uint32_t ticks) {
    return sineLevels().level[registerValue & 15][ticks % kSineSteps];
}

void prepareTimerEffects(SongPlayer& player, int n) {
    ChipEmulator& chip = *player.chip;
    for (EffectSlot& slot : player.position.slots) {
        switch (slot.kind) {
            case EffectKind::TimerVoice:
            case EffectKind::SineTimerVoice:
                fillVolumes(slot, player.volumeStreams[slot.voice], n);
                chip.volumeStreams[slot.voice] = player.volumeStreams[slot.voice];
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
    for (const int32_t*& stream : chip.volumeStreams) stream = nullptr;
    chip.envelopeRestartCount = 0;
    if (player.restartAfterChunk) {
        chip.envelopePosition = 0;
        chip.registers.envelopeShape = chip.envelopeRestartShape & 15;
        player.restartAfterChunk = false;
    }
}
