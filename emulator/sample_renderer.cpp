// Renders one chunk of PCM for playback: the shared noise and envelope
// streams, then all three voices and their mix in one branch-free pass that
// the compiler can vectorise. Its output matches the per-voice-mode
// reference form of voice_modes.cpp sample for sample.
#include "emulator/sound_generators.h"

namespace {

// Every voice mode is one formula once a source that is off reads as 256:
// level = (A x ((W x N) >> 8)) >> 8, where A is the envelope, the fixed
// level, the drum's level, or 0 for a silent voice. (256 x X) >> 8 is X, so
// the result is bit for bit that of the mode's own row. The masks are all
// ones or all zeros, chosen once per chunk.
struct VoiceTerms {
    int32_t waveMask = 0;      // W from the voice buffer, else 256
    int32_t noiseMask = 0;     // N from the noise stream, else 256
    int32_t envelopeMask = 0;  // A from the envelope stream
    int32_t drumMask = 0;      // A from the voice buffer (drum levels)
    int32_t fixedLevel = 0;    // A otherwise
};

// Leaves in the voice buffer what the formula reads from it: the waveform
// entries of a voice with its tone on, or the levels of a sounding drum.
VoiceTerms prepareVoice(ChipEmulator& chip, int v) {
    VoiceState& voice = chip.registers.voices[v];
    VoiceTerms terms;
    // A sounding drum replaces the voice, even a switched-off one (it pauses).
    if (voice.drumActive != 0) {
        renderDigiDrum(chip, voice, chip.voiceBuffers[v]);
        terms.drumMask = -1;
        return terms;
    }
    const int mode = voiceMode(chip, v);
    if (mode & 2) {
        renderToneWave(chip, voice, chip.voiceBuffers[v]);
        terms.waveMask = -1;
    }
    if (mode & 1) terms.noiseMask = -1;
    if (mode & 4) {
        terms.envelopeMask = -1;
    } else if (mode != 0) {
        terms.fixedLevel = chip.volumeTable[voice.volume & 15] >> 8;
    }
    return terms;
}

inline int32_t termLevel(const VoiceTerms& t, int32_t own, int32_t envelope, int32_t noise) {
    const int32_t w = (own & t.waveMask) | (256 & ~t.waveMask);
    const int32_t nz = (noise & t.noiseMask) | (256 & ~t.noiseMask);
    const int32_t a = (envelope & t.envelopeMask) | (own & t.drumMask) | t.fixedLevel;
    return (a * ((w * nz) >> 8)) >> 8;
}

// Where the compiler can pick the instruction set at load time, the mixing
// pass also gets a version with 8-lane integer multiplies.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define QUIBREL_WIDE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QUIBREL_WIDE_VECTOR_CLONES
#endif

// Each voice's level back into its buffer, and their sum into the mix buffer.
QUIBREL_WIDE_VECTOR_CLONES void mixVoices(ChipEmulator& chip, const VoiceTerms (&terms)[3]) {
    const VoiceTerms a = terms[0];
    const VoiceTerms b = terms[1];
    const VoiceTerms c = terms[2];
    const int n = chip.chunkLength;
    for (int i = 0; i < n; ++i) {
        const int32_t envelope = chip.envelopeBuffer[i];
        const int32_t noise = chip.noiseBuffer[i];
        const int32_t levelA = termLevel(a, chip.voiceBuffers[0][i], envelope, noise);
        const int32_t levelB = termLevel(b, chip.voiceBuffers[1][i], envelope, noise);
        const int32_t levelC = termLevel(c, chip.voiceBuffers[2][i], envelope, noise);
        chip.voiceBuffers[0][i] = levelA;
        chip.voiceBuffers[1][i] = levelB;
        chip.voiceBuffers[2][i] = levelC;
        chip.mixBuffer[i] = levelA + levelB + levelC;
    }
}

void convert8Bit(const ChipEmulator& chip, uint8_t* __restrict out) {
    const int32_t* __restrict sums = chip.mixBuffer;
    const uint8_t* __restrict table = chip.conversionTable.as8;
    const int n = chip.chunkLength;
#pragma GCC unroll 8
    for (int i = 0; i < n; ++i) {
        out[i] = table[sums[i]];
    }
}

void convert16Bit(const ChipEmulator& chip, uint8_t* __restrict out) {
    const int32_t* __restrict sums = chip.mixBuffer;
    const int16_t* __restrict table = chip.conversionTable.as16;
    const int n = chip.chunkLength;
#pragma GCC unroll 8
    for (int i = 0; i < n; ++i) {
        storeLittleEndian(out + 2 * i, table[sums[i]]);
    }
}

}  // namespace

void renderChunk(ChipEmulator& chip) {
    renderStreams(chip);
    VoiceTerms terms[3];
    for (int v = 0; v < 3; ++v) {
        terms[v] = prepareVoice(chip, v);
    }
    mixVoices(chip, terms);
    if (chip.outputWidth == 8) {
        convert8Bit(chip, chip.outputCursor);
        chip.outputCursor += chip.chunkLength;
    } else {
        convert16Bit(chip, chip.outputCursor);
        chip.outputCursor += 2 * chip.chunkLength;
    }
}
