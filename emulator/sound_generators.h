// The chip's generators as the renderer uses them once per chunk: the noise
// and envelope streams shared by the voices, and a voice's waveform entries.
// Internal to the emulator; the renderer's two forms both build on these.
#pragma once

#include <cstdint>

#include "emulator/chip_emulator.h"

// Noise and envelope streams for chip.chunkLength samples: the noise only
// when some voice has it on in the mixer, the envelope always.
void renderStreams(ChipEmulator& chip);

// 4 if the voice follows the envelope, +2 if its tone is on, +1 if its noise
// is on; 0 for a switched-off voice.
int voiceMode(const ChipEmulator& chip, int voice);

// Writes the waveform entries at the voice's tone phase into the buffer and
// moves the phase on by the tone step for each sample.
void renderToneWave(const ChipEmulator& chip, VoiceState& voice, int32_t* buffer);

// A 16-bit sample, little-endian whatever the host's byte order.
inline void storeLittleEndian(uint8_t* out, int16_t value) {
    const uint16_t sample = static_cast<uint16_t>(value);
    out[0] = static_cast<uint8_t>(sample & 0xFF);
    out[1] = static_cast<uint8_t>(sample >> 8);
}
