// The volume register values the timer voices write on the hi-fi chip.
#pragma once

#include <cstdint>

// A timer voice: its register value (envelope bit included) from the
// effect's start, 0 after every odd tick.
uint8_t timerVoiceVolume(uint8_t registerValue, uint64_t ticks);

// A sine timer voice: over 8 ticks, the fixed volume whose level on the
// hi-fi chip's DAC is nearest the register's level x (1 + cos(2 pi k / 8)) / 2,
// from the register's level down to 0 and back (the envelope bit is not
// used). At volume 15 the steps are 15 14 13 9 0 9 13 14.
uint8_t sineTimerVoiceVolume(uint8_t registerValue, uint64_t ticks);
