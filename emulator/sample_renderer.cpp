// Renders one chunk of PCM for playback: the shared noise and envelope
// streams, then all three voices and their mix in one branch-free pass that
// the compiler can vectorise. Its output matches the per-voice-mode
// reference form of voice_modes.cpp sample for sample.
#include "emulator/sample_renderer.h"

#include "emulator/digidrums.h"
#include "sound_generators.h"
#include "vector_clones.h"
#include "waveform_formulas.h"

namespace {

// The waveform entries of count samples from the phase, each phase computed
// from the first so that the lanes do not wait on one another.
template <typename Entry>
inline uint32_t toneEntries(int32_t* __restrict out, int count, uint32_t phase, uint32_t step, Entry entry) {
    for (int i = 0; i < count; ++i) {
        out[i] = entry((phase + static_cast<uint32_t>(i) * step) >> 24);
    }
    return phase + static_cast<uint32_t>(count) * step;
}

// The voice's waveform entries for the chunk, as renderToneWave gives them,
// but computed from the formula of every waveform that has one.
QUIBREL_WIDE_VECTOR_CLONES void renderTone(const ChipEmulator& chip, VoiceState& voice, int32_t* buffer) {
    const uint32_t step = toneStepAt(chip.toneStepBase, voice.periodHigh * 256 + voice.periodLow);
    const int n = chip.chunkLength;
    switch (chip.waveformIndex) {
        case Square:
            voice.phase = toneEntries(buffer, n, voice.phase, step, squareEntry);
            break;
        case Triangular:
            voice.phase = toneEntries(buffer, n, voice.phase, step, triangularEntry);
            break;
        case Scie:
            voice.phase = toneEntries(buffer, n, voice.phase, step, scieEntry);
            break;
        case InverseScie:
            voice.phase = toneEntries(buffer, n, voice.phase, step, inverseScieEntry);
            break;
        default:
            renderToneWave(chip, voice, buffer);
            break;
    }
}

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
    int32_t streamMask = 0;    // A from the voice's stream levels (timer effects)
    int32_t fixedLevel = 0;    // A otherwise
};

// The level A of each sample of a voice whose level comes as a stream: the
// envelope's where the stream says -1, else the stream's fixed level, which
// a voice with tone and noise both off does not sound (as in mode 0).
void resolveStreamLevels(ChipEmulator& chip, int v, int mode, int32_t* __restrict levels) {
    const int32_t* __restrict stream = chip.levelStreams[v];
    const int32_t* __restrict envelope = chip.envelopeBuffer;
    const int32_t fixedMask = (mode & 3) != 0 ? -1 : 0;
    const int n = chip.chunkLength;
    for (int i = 0; i < n; ++i) {
        const int32_t followsEnvelope = stream[i] >> 31;
        levels[i] = (envelope[i] & followsEnvelope) | (stream[i] & ~followsEnvelope & fixedMask);
    }
}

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
        renderTone(chip, voice, chip.voiceBuffers[v]);
        terms.waveMask = -1;
    }
    if (mode & 1) terms.noiseMask = -1;
    if (chip.levelStreams[v] != nullptr) {
        // A switched-off voice stays silent: its stream levels are 0.
        if (voice.enabled != 0) {
            resolveStreamLevels(chip, v, mode, chip.streamLevels[v]);
            terms.streamMask = -1;
        }
    } else if (mode & 4) {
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

inline int32_t streamTermLevel(const VoiceTerms& t, int32_t own, int32_t stream, int32_t envelope,
                               int32_t noise) {
    const int32_t w = (own & t.waveMask) | (256 & ~t.waveMask);
    const int32_t nz = (noise & t.noiseMask) | (256 & ~t.noiseMask);
    const int32_t a =
        (envelope & t.envelopeMask) | (own & t.drumMask) | (stream & t.streamMask) | t.fixedLevel;
    return (a * ((w * nz) >> 8)) >> 8;
}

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

// The same mix for a chunk in which some voice's volume comes as a stream;
// kept apart so that the common mix does not carry the extra term.
QUIBREL_WIDE_VECTOR_CLONES void mixVoicesWithStreams(ChipEmulator& chip, const VoiceTerms (&terms)[3]) {
    const VoiceTerms a = terms[0];
    const VoiceTerms b = terms[1];
    const VoiceTerms c = terms[2];
    const int n = chip.chunkLength;
    for (int i = 0; i < n; ++i) {
        const int32_t envelope = chip.envelopeBuffer[i];
        const int32_t noise = chip.noiseBuffer[i];
        const int32_t levelA =
            streamTermLevel(a, chip.voiceBuffers[0][i], chip.streamLevels[0][i], envelope, noise);
        const int32_t levelB =
            streamTermLevel(b, chip.voiceBuffers[1][i], chip.streamLevels[1][i], envelope, noise);
        const int32_t levelC =
            streamTermLevel(c, chip.voiceBuffers[2][i], chip.streamLevels[2][i], envelope, noise);
        chip.voiceBuffers[0][i] = levelA;
        chip.voiceBuffers[1][i] = levelB;
        chip.voiceBuffers[2][i] = levelC;
        chip.mixBuffer[i] = levelA + levelB + levelC;
    }
}

// The conversion table's entries, computed: the same values, vectorised.
QUIBREL_WIDE_VECTOR_CLONES void convert8Bit(const ChipEmulator& chip, uint8_t* __restrict out) {
    const int32_t* __restrict sums = chip.mixBuffer;
    const int n = chip.chunkLength;
    for (int i = 0; i < n; ++i) {
        out[i] = sample8FromSum(sums[i]);
    }
}

QUIBREL_WIDE_VECTOR_CLONES void convert16Bit(const ChipEmulator& chip, uint8_t* __restrict out) {
    const int32_t* __restrict sums = chip.mixBuffer;
    const int n = chip.chunkLength;
    for (int i = 0; i < n; ++i) {
        storeLittleEndian(out + 2 * i, sample16FromSum(sums[i]));
    }
}

}  // namespace

void renderChunk(ChipEmulator& chip) {
    renderStreams(chip);
    VoiceTerms terms[3];
    for (int v = 0; v < 3; ++v) {
        terms[v] = prepareVoice(chip, v);
    }
    if ((terms[0].streamMask | terms[1].streamMask | terms[2].streamMask) != 0) {
        mixVoicesWithStreams(chip, terms);
    } else {
        mixVoices(chip, terms);
    }
    if (chip.outputWidth == 8) {
        convert8Bit(chip, chip.outputCursor);
        chip.outputCursor += chip.chunkLength;
    } else {
        convert16Bit(chip, chip.outputCursor);
        chip.outputCursor += 2 * chip.chunkLength;
    }
}
