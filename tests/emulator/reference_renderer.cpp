// The renderer's reference form: each voice rendered by the loop of its
// voice mode into its own buffer, then the three buffers mixed. Playback
// uses the one-pass form of the emulator's sample renderer, which must match
// this sample for sample.
#include "tests/emulator/reference_renderer.h"

#include "emulator/digidrums.h"
#include "emulator/sound_generators.h"

namespace {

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
    renderToneWave(chip, state, buffer);
    scaleTone(chip, mode, level, buffer);
}

void mixTo8Bit(ChipEmulator& chip, uint8_t* out) {
    const int32_t* a = chip.voiceBuffers[0];
    const int32_t* b = chip.voiceBuffers[1];
    const int32_t* c = chip.voiceBuffers[2];
    const uint8_t* table = chip.conversionTable.as8;
    const int n = chip.chunkLength;
    for (int i = 0; i < n; ++i) {
        out[i] = table[a[i] + b[i] + c[i]];
    }
}

void mixTo16Bit(ChipEmulator& chip, uint8_t* out) {
    const int32_t* a = chip.voiceBuffers[0];
    const int32_t* b = chip.voiceBuffers[1];
    const int32_t* c = chip.voiceBuffers[2];
    const int16_t* table = chip.conversionTable.as16;
    const int n = chip.chunkLength;
    for (int i = 0; i < n; ++i) {
        storeLittleEndian(out + 2 * i, table[a[i] + b[i] + c[i]]);
    }
}

void renderChunkPerMode(ChipEmulator& chip) {
    renderStreams(chip);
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
