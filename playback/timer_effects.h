// The timer effects over one chunk: where each slot's timer ticks, the
// per-sample volume of timer voices and sine timer voices, and where the
// sync buzzer restarts the envelope.
#pragma once

#include "playback/song_player.h"

// Samples from the slot's phase until its next tick, the current sample
// included: ceil((period - phase) / kTimerClock).
uint64_t samplesUntilTick(const EffectSlot& slot);

// Sets the chip up for the next n samples (level streams, envelope
// restarts) and moves every slot's timer on by n samples.
void prepareTimerEffects(SongPlayer& player, int n);
// Takes the chunk's effect settings off the chip after it was rendered.
void finishTimerEffects(SongPlayer& player);

// The volume register a sine timer voice gives at a tick count, for a
// register value: the level whose amplitude on the chip's own curve is
// nearest a sine over 8 ticks, from the register's level down to 0 and back.
int32_t sineTimerVolume(int32_t registerValue, uint32_t ticks);
