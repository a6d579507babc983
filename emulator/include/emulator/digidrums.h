// DigiDrums: the built-in bank of 40 samples, started on a voice at a timer
// rate and rendered as the voice's levels until the sample ends.
#pragma once

#include <cstdint>

#include "emulator/chip_emulator.h"

inline constexpr int kDigiDrumCount = 40;
inline constexpr int kDigiDrumTimerClock = 614400;
inline constexpr int32_t kDigiDrumBankBytes = 24757;

struct DigiDrumSample {
    const uint8_t* bytes;
    int32_t length;
};

// The chip volume level of a sample byte's high nibble, for 4-bit rendering.
extern const uint8_t kDigiDrumNibbleLevel[16];

DigiDrumSample digiDrumSample(int number);
// Bytes advanced per output sample for a timer count, 16.16 fixed point.
uint32_t digiDrumStep(int timerCount);
void startDigiDrum(VoiceState& voice, int sampleNumber, int timerCount);
void renderDigiDrum(const ChipEmulator& chip, VoiceState& voice, int32_t* buffer);
