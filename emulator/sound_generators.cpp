// The chip's generators for one chunk: the noise stream, the envelope stream
// and a voice's tone waveform. Positions are 32-bit accumulators moved by a
// step per sample, wrapping modulo 2^32.
#include "sound_generators.h"

#include "emulator/sample_renderer.h"
#include "phase_walk.h"

namespace {

// Bits 24-31 of the envelope position past phase 3.
constexpr uint32_t kEnvelopeEnd = 0x4000000;

void renderNoise(ChipEmulator& chip) {
    const uint32_t period = static_cast<uint32_t>(chip.registers.noisePeriod);
    const uint32_t step = period == 0 ? 0 : chip.noiseStepBase / period;
    const int32_t* table = chip.noiseTable;
    chip.noiseStep = step;
    chip.noisePhase = walkPhase(chip.noiseBuffer, chip.chunkLength, chip.noisePhase, step,
                                [table](uint32_t phase) { return table[(phase >> 16) & 0x3FFF]; });
}

// Phases 0 and 1 play once; past phase 3 the position falls back two phases,
// so phases 2 and 3 alternate for as long as the shape stays.
inline uint32_t envelopeAfterStep(uint32_t position, uint32_t step) {
    position += step;
    if (position >= kEnvelopeEnd) {
        position = (position & 0xFFFFFF) | ((2 + ((position >> 24) & 1)) << 24);
    }
    return position;
}

// How many steps from the position stay short of the end of phase 3, so
// that the loop over them can leave out the test.
inline int stepsBeforeEnd(uint32_t position, uint32_t step, int limit) {
    if (position >= kEnvelopeEnd) return 0;
    if (step == 0) return limit;
    const uint32_t steps = (kEnvelopeEnd - 1 - position) / step;
    return steps < static_cast<uint32_t>(limit) ? static_cast<int>(steps) : limit;
}

// Envelope levels for count samples from the position, in runs that stop
// short of the end of phase 3 so that their loop can leave out the test.
uint32_t renderEnvelopeRun(const int32_t* shape, int32_t* buffer, int n, uint32_t position, uint32_t step) {
    int i = 0;
    while (i < n) {
        const int run = stepsBeforeEnd(position, step, n - i);
        position = walkPhase(buffer + i, run, position, step, [shape](uint32_t p) { return shape[p >> 16]; });
        i += run;
        // The sample whose step passes the end of phase 3.
        if (i < n) {
            buffer[i++] = shape[position >> 16];
            position = envelopeAfterStep(position, step);
        }
    }
    return position;
}

void renderEnvelope(ChipEmulator& chip) {
    RegisterBlock& regs = chip.registers;
    const uint32_t period = static_cast<uint32_t>(regs.envelopePeriodHigh * 256 + regs.envelopePeriodLow);
    const uint32_t step = period == 0 ? 0 : chip.envelopeStepBase / period;
    const int n = chip.chunkLength;
    uint32_t position = chip.envelopePosition;
    // Restarts set by a timer effect cut the chunk into runs, each from
    // position 0 with the restart's shape; without them the chunk is one run.
    int from = 0;
    for (int k = 0; k < chip.envelopeRestartCount; ++k) {
        const int at = chip.envelopeRestarts[k];
        const int32_t* shape = &chip.envelopeTable[(regs.envelopeShape & 15) * 1024];
        renderEnvelopeRun(shape, chip.envelopeBuffer + from, at - from, position, step);
        regs.envelopeShape = chip.envelopeRestartShape & 15;
        position = 0;
        from = at;
    }
    const int32_t* shape = &chip.envelopeTable[(regs.envelopeShape & 15) * 1024];
    position = renderEnvelopeRun(shape, chip.envelopeBuffer + from, n - from, position, step);
    chip.envelopeStep = step;
    chip.envelopePosition = position;
}

}  // namespace

void renderStreams(ChipEmulator& chip) {
    // Noise is computed only when some voice has it on in the mixer.
    if ((chip.registers.mixer & 0x38) != 0x38) {
        renderNoise(chip);
    }
    renderEnvelope(chip);
}

int voiceMode(const ChipEmulator& chip, int voice) {
    const VoiceState& state = chip.registers.voices[voice];
    if (state.enabled == 0) {
        return 0;
    }
    int mode = 0;
    if (state.volume & 0x10) mode += 4;
    if ((chip.registers.mixer & (1 << voice)) == 0) mode += 2;
    if ((chip.registers.mixer & (8 << voice)) == 0) mode += 1;
    return mode;
}

void renderToneWave(const ChipEmulator& chip, VoiceState& voice, int32_t* buffer) {
    const uint32_t step = toneStepAt(chip.toneStepBase, voice.periodHigh * 256 + voice.periodLow);
    const int32_t* wave = chip.waveTable;
    voice.phase = walkPhase(buffer, chip.chunkLength, voice.phase, step,
                            [wave](uint32_t phase) { return wave[phase >> 24]; });
}

// The step is rounded as a float quotient, then only its low 32 bits count:
// periods 1 to 5 give steps above 2^32 that wrap, as the chip's phase does.
uint32_t toneStepAt(float base, int period) {
    if (period == 0) {
        return 0;
    }
    const float quotient = base / static_cast<float>(period);
    return static_cast<uint32_t>(static_cast<int64_t>(quotient));
}

uint32_t toneStep(int period) {
    return toneStepAt(kToneStepBase, period);
}
