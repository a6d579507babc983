// Renders one chunk of PCM from the current registers: the shared noise and
// envelope streams, each voice's levels in its own buffer, then the mix.
#include "emulator/chip_emulator.h"

namespace {

// Bits 24-31 of the envelope position past phase 3.
constexpr uint32_t kEnvelopeEnd = 0x4000000;

void renderNoise(ChipEmulator& chip) {
    const uint32_t period = static_cast<uint32_t>(chip.registers.noisePeriod);
    chip.noiseStep = period == 0 ? 0 : 0x5A000u / period;
    uint32_t phase = chip.noisePhase;
    for (int i = 0; i < chip.chunkLength; ++i) {
        chip.noiseBuffer[i] = chip.noiseTable[(phase >> 16) & 0x3FFF];
        phase += chip.noiseStep;
    }
    chip.noisePhase = phase;
}

// Phases 0 and 1 play once; past phase 3 the position falls back two phases,
// so phases 2 and 3 alternate for as long as the shape stays.
void renderEnvelope(ChipEmulator& chip) {
    const RegisterBlock& regs = chip.registers;
    const uint32_t period = static_cast<uint32_t>(regs.envelopePeriodHigh * 256 + regs.envelopePeriodLow);
    chip.envelopeStep = period == 0 ? 0 : 0x5A0000u / period;
    const int32_t* shape = &chip.envelopeTable[(regs.envelopeShape & 15) * 1024];
    uint32_t position = chip.envelopePosition;
    for (int i = 0; i < chip.chunkLength; ++i) {
        chip.envelopeBuffer[i] = shape[position >> 16];
        position += chip.envelopeStep;
        if (position >= kEnvelopeEnd) {
            position = (position & 0xFFFFFF) | ((2 + ((position >> 24) & 1)) << 24);
        }
    }
    chip.envelopePosition = position;
}

// 4 if the voice follows the envelope, +2 if its tone is on, +1 if its noise is on.
int voiceMode(const ChipEmulator& chip, int v) {
    const VoiceState& voice = chip.registers.voices[v];
    if (voice.enabled == 0) {
        return 0;
    }
    int mode = 0;
    if (voice.volume & 0x10) mode += 4;
    if ((chip.registers.mixer & (1 << v)) == 0) mode += 2;
    if ((chip.registers.mixer & (8 << v)) == 0) mode += 1;
    return mode;
}

// Fills the buffer with the waveform entries at the voice's phase and moves
// the phase on; the tone modes then scale these in place.
void renderTone(const ChipEmulator& chip, VoiceState& voice, uint32_t step, int32_t* buffer) {
    const int32_t* wave = chip.waveTable;
    uint32_t phase = voice.phase;
    for (int i = 0; i < chip.chunkLength; ++i) {
        buffer[i] = wave[phase >> 24];
        phase += step;
    }
    voice.phase = phase;
}

// Modes 0, 1, 4 and 5: no tone, the phase holds.
void renderToneless(const ChipEmulator& chip, int mode, int32_t level, int32_t* buffer) {
    const int n = chip.chunkLength;
    const int32_t* noise = chip.noiseBuffer;
    const int32_t* envelope = chip.envelopeBuffer;
    switch (mode) {
        case 1:
            for (int i = 0; i < n; ++i) buffer[i] = (noise[i] * level) >> 8;
            break;
        case 4:
            for (int i = 0; i < n; ++i) buffer[i] = envelope[i];
            break;
        case 5:
            for (int i = 0; i < n; ++i) buffer[i] = (envelope[i] * noise[i]) >> 8;
            break;
        default:
            for (int i = 0; i < n; ++i) buffer[i] = 0;
            break;
    }
}

// Modes 2, 3, 6 and 7: the buffer holds the waveform entries W on entry.
void scaleTone(const ChipEmulator& chip, int mode, int32_t level, int32_t* buffer) {
    const int n = chip.chunkLength;
    const int32_t* noise = chip.noiseBuffer;
    const int32_t* envelope = chip.envelopeBuffer;
    switch (mode) {
        case 2:
            for (int i = 0; i < n; ++i) buffer[i] = (buffer[i] * level) >> 8;
            break;
        case 3:
            for (int i = 0; i < n; ++i) buffer[i] = (((buffer[i] * noise[i]) >> 8) * level) >> 8;
            break;
        case 6:
            for (int i = 0; i < n; ++i) buffer[i] = (buffer[i] * envelope[i]) >> 8;
            break;
        default:
            for (int i = 0; i < n; ++i) buffer[i] = (envelope[i] * ((buffer[i] * noise[i]) >> 8)) >> 8;
            break;
    }
}

}  // namespace

// The step is rounded as a float quotient, then only its low 32 bits count:
// periods 1 to 5 give steps above 2^32 that wrap, as the chip's phase does.
uint32_t toneStep(int period) {
    if (period == 0) {
        return 0;
    }
    const float quotient = kToneStepBase / static_cast<float>(period);
    return static_cast<uint32_t>(static_cast<int64_t>(quotient));
}

void renderVoice(ChipEmulator& chip, int voice, int32_t* buffer) {
    VoiceState& state = chip.registers.voices[voice];
    // A sounding drum replaces the voice, even a switched-off one (it pauses).
    if (state.drumActive != 0) {
        renderDigiDrum(chip, state, buffer);
        return;
    }
    const int mode = voiceMode(chip, voice);
    const int32_t level = chip.volumeTable[state.volume & 15] >> 8;
    if ((mode & 2) == 0) {
        renderToneless(chip, mode, level, buffer);
        return;
    }
    renderTone(chip, state, toneStep(state.periodHigh * 256 + state.periodLow), buffer);
    scaleTone(chip, mode, level, buffer);
}

void mixTo8Bit(ChipEmulator& chip, uint8_t* out) {
    const int32_t* a = chip.voiceBuffers[0];
    const int32_t* b = chip.voiceBuffers[1];
    const int32_t* c = chip.voiceBuffers[2];
    for (int i = 0; i < chip.chunkLength; ++i) {
        out[i] = chip.conversionTable.as8[a[i] + b[i] + c[i]];
    }
}

// Little-endian whatever the host's byte order.
void mixTo16Bit(ChipEmulator& chip, uint8_t* out) {
    const int32_t* a = chip.voiceBuffers[0];
    const int32_t* b = chip.voiceBuffers[1];
    const int32_t* c = chip.voiceBuffers[2];
    for (int i = 0; i < chip.chunkLength; ++i) {
        const uint16_t sample = static_cast<uint16_t>(chip.conversionTable.as16[a[i] + b[i] + c[i]]);
        out[2 * i] = static_cast<uint8_t>(sample & 0xFF);
        out[2 * i + 1] = static_cast<uint8_t>(sample >> 8);
    }
}

void renderChunk(ChipEmulator& chip) {
    // Noise is computed only when some voice has it on in the mixer.
    if ((chip.registers.mixer & 0x38) != 0x38) {
        renderNoise(chip);
    }
    renderEnvelope(chip);
    for (int v = 0; v < 3; ++v) {
        renderVoice(chip, v, chip.voiceBuffers[v]);
    }
    if (chip.outputWidth == 8) {
        mixTo8Bit(chip, chip.outputCursor);
        chip.outputCursor += chip.chunkLength;
    } else {
        mixTo16Bit(chip, chip.outputCursor);
        chip.outputCursor += 2 * chip.chunkLength;
    }
}
