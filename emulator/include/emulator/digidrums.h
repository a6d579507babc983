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
// Starts any sample (a song's own drum, unsigned 8-bit bytes that outlive
// its playing) on a voice at step, 16.16 bytes per output sample.
void startDrumSample(VoiceState& voice, const uint8_t* bytes, int32_t length, uint32_t step);
// Output samples the voice's sounding drum still reads before its end (0
// when none sounds), at most limit.
int drumSamplesLeft(const VoiceState& voice, int limit);
void renderDigiDrum(const ChipEmulator& chip, VoiceState& voice, int32_t* buffer);
