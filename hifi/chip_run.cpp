// Runs the hi-fi chip step by step in bulk: between two ticks of the heard
// generators the output is constant, so each run between ticks is one fill;
// generators nobody hears are caught up arithmetically afterwards.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "chip_generators.h"
#include "hifi/chip_tables.h"
#include "hifi/hifi_chip.h"

namespace {

// A generator nobody hears never ticks inside a segment (segments are far
// shorter than this).
constexpr uint32_t kNeverTicks = std::numeric_limits<uint32_t>::max();
// Four floats that the compiler keeps in one vector register.
typedef float Floats __attribute__((vector_size(16)));
// A capacitor this close to its target (well below a 24-bit step) is there.
constexpr float kSettled = 1e-12f;

// A fixed volume of 0 sits on a silent DAC step; any other volume, or the
// envelope, can be heard, unless the listener turned the voice off.
bool voiceAudible(const HifiChip& chip, int voice) {
    return (chip.volume[voice] & 0x1F) != 0 && (chip.heardVoices & (1u << voice)) != 0;
}

// Which generators' ticks can change the output while the volumes stay.
void findHeard(const HifiChip& chip, bool* heard) {
    const uint32_t mixer = chip.registers[7];
    for (int g = 0; g < kHifiGeneratorCount; ++g) heard[g] = false;
    for (int v = 0; v < kHifiVoiceCount; ++v) {
        if (!voiceAudible(chip, v)) continue;
        heard[kHifiToneA + v] = (mixer & (1u << v)) == 0;
        heard[kHifiNoise] = heard[kHifiNoise] || (mixer & (8u << v)) == 0;
        heard[kHifiEnvelope] = heard[kHifiEnvelope] || (chip.volume[v] & 0x10) != 0;
    }
}

// The output's ingredients for one segment, kept in registers: each voice's
// DAC step and level (its fixed volume's or the envelope's), which voices'
// gates stay open whatever the tone or noise does, and the tones' outputs
// as bits.
struct Voices {
    const float* levels;
    const uint8_t* walk;
    float level[kHifiVoiceCount];
    uint8_t step[kHifiVoiceCount];
    bool followsEnvelope[kHifiVoiceCount];
    bool heard[kHifiVoiceCount];
    uint32_t toneOff;   // bit v: voice v's tone gate always open
    uint32_t noiseOff;  // bit v: voice v's noise gate always open
    uint32_t toneBits;

    void setEnvelopeLevel(uint32_t position) {
        const uint8_t envelope = walk[position];
        for (int v = 0; v < kHifiVoiceCount; ++v) {
            if (!followsEnvelope[v]) continue;
            step[v] = envelope;
            level[v] = levels[envelope];
        }
    }

    uint32_t open(uint32_t noiseBit) const {
        return (toneBits | toneOff) & ((noiseBit ? 7u : 0u) | noiseOff);
    }

    float output(uint32_t noiseBit) const {
        const uint32_t gates = open(noiseBit);
        const float sum = ((gates & 1u) ? level[0] : 0.0f) + ((gates & 2u) ? level[1] : 0.0f) +
                          ((gates & 4u) ? level[2] : 0.0f);
        return sum * (1.0f / 3.0f);
    }
};

// What the output stage makes of the voices for a stretch of steps: the
// level each channel goes to, and with the capacitor how much of the way
// is left after each step.
struct Mixed {
    float target[kHifiMaxChannels];
    float decay;
};

// A closed gate leaves its voice at step 0 (silent, and with tied outputs
// its conductance at the lowest).
Mixed mixVoices(const HifiOutputStage& stage, const Voices& voices, uint32_t noiseBit) {
    const uint32_t gates = voices.open(noiseBit);
    Mixed mixed{{0.0f, 0.0f}, 1.0f};
    float part[kHifiVoiceCount];
    if (stage.conductance == nullptr) {
        for (int v = 0; v < kHifiVoiceCount; ++v) part[v] = (gates >> v) & 1u ? voices.level[v] : 0.0f;
    } else {
        float g[kHifiVoiceCount];
        float total = 1.0f;  // the load
        mixed.decay = stage.loadDecay;
        for (int v = 0; v < kHifiVoiceCount; ++v) {
            const uint8_t step = voices.heard[v] && ((gates >> v) & 1u) ? voices.step[v] : 0;
            g[v] = voices.heard[v] ? stage.conductance[step] : 0.0f;
            total += g[v];
            if (stage.capacitor) mixed.decay *= stage.decay[step];
        }
        for (int v = 0; v < kHifiVoiceCount; ++v) part[v] = g[v] / total;
    }
    for (int c = 0; c < stage.channels; ++c)
        mixed.target[c] =
            part[0] * stage.gain[0][c] + part[1] * stage.gain[1][c] + part[2] * stage.gain[2][c];
    return mixed;
}

Voices voicesOf(const HifiChip& chip) {
    Voices voices;
    voices.levels = chip.stage.levels;
    voices.walk = hifiEnvelopeWalk(chip.registers[13]);
    const uint32_t mixer = chip.registers[7];
    voices.toneOff = mixer & 7u;
    voices.noiseOff = (mixer >> 3) & 7u;
    voices.toneBits = 0;
    for (int v = 0; v < kHifiVoiceCount; ++v) {
        const bool heard = (chip.heardVoices & (1u << v)) != 0;
        voices.heard[v] = heard;
        voices.followsEnvelope[v] = heard && (chip.volume[v] & 0x10) != 0;
        voices.step[v] = heard ? static_cast<uint8_t>(hifiFixedVolumeStep(chip.volume[v])) : 0;
        voices.level[v] = heard ? voices.levels[voices.step[v]] : 0.0f;
        voices.toneBits |= static_cast<uint32_t>(chip.toneBit[v]) << v;
    }
    voices.setEnvelopeLevel(chip.envelopePosition);
    return voices;
}

// Ticks every generator whose count ran out; true if any did.
inline bool tickDue(HifiChip& chip, Voices& voices, uint32_t* left) {
    bool ticked = false;
    for (int v = 0; v < kHifiVoiceCount; ++v) {
        if (left[v] != 0) continue;
        voices.toneBits ^= 1u << v;
        left[v] = chip.period[v];
        ticked = true;
    }
    if (left[kHifiNoise] == 0) {
        tickGenerator(chip, kHifiNoise);
        left[kHifiNoise] = chip.period[kHifiNoise];
        ticked = true;
    }
    if (left[kHifiEnvelope] == 0) {
        tickGenerator(chip, kHifiEnvelope);
        voices.setEnvelopeLevel(chip.envelopePosition);
        left[kHifiEnvelope] = chip.period[kHifiEnvelope];
        ticked = true;
    }
    return ticked;
}

// One entry of a segment's mixes: the output's target in each channel
// and, with the capacitor, the decay's powers 0..kHifiChargeChunk.
struct MixEntry {
    float target[kHifiMaxChannels];
    float decay;
    float power[kHifiChargeChunk + 1];
    float powerPairs[2 * kHifiChargeChunk];  // powers 1..kHifiChargeChunk, each twice: two channels
};

// The mixes met in a segment, by open gates (3 bits) and envelope step (5
// bits): within a segment nothing else changes the mix, and most runs
// between ticks come back to one already met. One per thread (28 KB: too
// much for the stack of a host's audio thread); an entry belongs to the
// segment whose number it carries, so that a new segment (some last a
// sample byte's few steps) empties it without clearing it.
struct MixCache {
    MixEntry entries[256];
    uint32_t segment[256];
    uint32_t current;
};

thread_local MixCache segmentMixes;

// A new segment's cache (its numbers wrap after 2^32 segments: then every
// entry is marked old).
MixCache& mixesForSegment() {
    MixCache& cache = segmentMixes;
    if (++cache.current == 0) {
        std::fill_n(cache.segment, 256, 0u);
        cache.current = 1;
    }
    return cache;
}

// A mix met for the first time in the segment.
[[gnu::noinline]] const MixEntry& newMix(MixCache& cache, uint32_t key, const HifiOutputStage& stage,
                                         const Voices& voices, uint32_t noiseBit) {
    MixEntry& entry = cache.entries[key];
    cache.segment[key] = cache.current;
    if (stage.plainMono) {
        entry.target[0] = voices.output(noiseBit);
        return entry;
    }
    const Mixed mixed = mixVoices(stage, voices, noiseBit);
    entry.target[0] = mixed.target[0];
    entry.target[1] = mixed.target[1];
    entry.decay = mixed.decay;
    entry.power[0] = 1.0f;
    for (uint32_t i = 1; i <= kHifiChargeChunk; ++i) {
        entry.power[i] = entry.power[i - 1] * mixed.decay;
        entry.powerPairs[2 * i - 2] = entry.power[i];
        entry.powerPairs[2 * i - 1] = entry.power[i];
    }
    return entry;
}

inline const MixEntry& mixFor(MixCache& cache, const HifiOutputStage& stage, const Voices& voices,
                              uint32_t noiseBit, uint32_t envelopeStep) {
    const uint32_t key = voices.open(noiseBit) | (envelopeStep << 3);
    if (cache.segment[key] == cache.current) return cache.entries[key];
    return newMix(cache, key, stage, voices, noiseBit);
}

// Held levels: the target, step after step.
template <int channels>
void writeHeld(const MixEntry& mix, float* out, uint32_t run) {
    if constexpr (channels == 1) {
        std::fill_n(out, run, mix.target[0]);
    } else {
        const float left = mix.target[0];
        const float right = mix.target[1];
        for (uint32_t i = 0; i < run; ++i) {
            out[2 * i] = left;
            out[2 * i + 1] = right;
        }
    }
}

// The capacitor while a segment runs, kept apart from the output stage so
// that the compiler can hold it in registers while the output is written.
struct Charge {
    float target[kHifiMaxChannels];
    float start[kHifiMaxChannels];
    float held[kHifiMaxChannels];
    float decay;
    uint32_t step;
};

Charge chargeOf(const HifiOutputStage& stage) {
    return {{stage.target[0], stage.target[1]},
            {stage.start[0], stage.start[1]},
            {stage.held[0], stage.held[1]},
            stage.chargeDecay,
            stage.chargeStep};
}

void keepCharge(HifiOutputStage& stage, const Charge& charge) {
    for (int c = 0; c < kHifiMaxChannels; ++c) {
        stage.target[c] = charge.target[c];
        stage.start[c] = charge.start[c];
        stage.held[c] = charge.held[c];
    }
    stage.chargeDecay = charge.decay;
    stage.chargeStep = charge.step;
}

// The capacitor charging towards the mix's target. Each step's voltage
// comes from the stretch's starting point, not from the step before, so
// that the steps of a stretch do not wait on each other; where the target
// or the decay change a stretch starts from the voltage reached. The
// output depends only on the mixes step by step, not on where runs end.
template <int channels>
void writeCharging(Charge& charge, const MixEntry& mix, float* out, uint32_t run) {
    const float t0 = mix.target[0];
    const float t1 = channels == 2 ? mix.target[1] : 0.0f;
    if (mix.decay != charge.decay || t0 != charge.target[0] || t1 != charge.target[1]) {
        charge.start[0] = charge.held[0] - t0;
        charge.start[1] = channels == 2 ? charge.held[1] - t1 : 0.0f;
        charge.target[0] = t0;
        charge.target[1] = t1;
        charge.decay = mix.decay;
        charge.step = 0;
    }
    float s0 = charge.start[0];
    float s1 = charge.start[1];
    uint32_t step = charge.step;
    const float* power = mix.power;
    for (uint32_t i = 0; i < run;) {
        const uint32_t part = std::min(run - i, kHifiChargeChunk - step);
        const float* from = power + step + 1;
        float* to = out + static_cast<size_t>(i) * channels;
        uint32_t j = 0;
        if constexpr (channels == 2) {
            // Two steps of both channels a vector at a time.
            const Floats targets = {t0, t1, t0, t1};
            const Floats starts = {s0, s1, s0, s1};
            const float* pairs = mix.powerPairs + 2 * step;
            for (; j + 2 <= part; j += 2) {
                Floats powers;
                std::memcpy(&powers, pairs + 2 * j, sizeof powers);
                const Floats values = targets + starts * powers;
                std::memcpy(to + 2 * j, &values, sizeof values);
            }
        }
        for (; j < part; ++j) {
            to[j * channels] = t0 + s0 * from[j];
            if constexpr (channels == 2) to[j * channels + 1] = t1 + s1 * from[j];
        }
        i += part;
        step += part;
        if (step == kHifiChargeChunk) {
            // A stretch run out; a voltage this close to its target has
            // arrived (and stays clear of denormal floats).
            s0 *= power[kHifiChargeChunk];
            s1 *= power[kHifiChargeChunk];
            s0 = std::fabs(s0) < kSettled ? 0.0f : s0;
            s1 = std::fabs(s1) < kSettled ? 0.0f : s1;
            step = 0;
        }
    }
    // The last step's voltage, as written (a run is a step at least).
    charge.held[0] = out[static_cast<size_t>(run - 1) * channels];
    if constexpr (channels == 2) charge.held[1] = out[static_cast<size_t>(run - 1) * channels + 1];
    charge.start[0] = s0;
    charge.start[1] = s1;
    charge.step = step;
}

// A stretch in which the volumes stay as they are, for one channel count
// and output stage. The ideal chip in mono adds three levels, cheaper than
// looking its mix up.
template <int channels, bool capacitor, bool plain>
void runStretch(HifiChip& chip, float* out, uint32_t steps) {
    bool heard[kHifiGeneratorCount];
    findHeard(chip, heard);
    uint32_t left[kHifiGeneratorCount];
    for (int g = 0; g < kHifiGeneratorCount; ++g) left[g] = heard[g] ? chip.remain[g] : kNeverTicks;
    Voices voices = voicesOf(chip);
    HifiOutputStage& stage = chip.stage;
    MixCache& cache = segmentMixes;
    if constexpr (!plain) mixesForSegment();
    Charge charge = chargeOf(stage);
    const auto envelopeStep = [&] { return static_cast<uint32_t>(voices.walk[chip.envelopePosition]); };
    float value = 0.0f;
    const MixEntry* mix = nullptr;
    if constexpr (plain) {
        value = voices.output(chip.noiseShift & 1u);
    } else {
        mix = &mixFor(cache, stage, voices, chip.noiseShift & 1u, envelopeStep());
    }
    for (uint32_t done = 0; done < steps;) {
        uint32_t run = steps - done;
        for (int g = 0; g < kHifiGeneratorCount; ++g) run = std::min(run, left[g]);
        if constexpr (plain) {
            std::fill_n(out + done, run, value);
        } else if constexpr (capacitor) {
            writeCharging<channels>(charge, *mix, out + static_cast<size_t>(done) * channels, run);
        } else {
            writeHeld<channels>(*mix, out + static_cast<size_t>(done) * channels, run);
        }
        done += run;
        for (int g = 0; g < kHifiGeneratorCount; ++g) left[g] -= run;
        if (!tickDue(chip, voices, left)) continue;
        if constexpr (plain) {
            value = voices.output(chip.noiseShift & 1u);
        } else {
            mix = &mixFor(cache, stage, voices, chip.noiseShift & 1u, envelopeStep());
        }
    }
    if constexpr (capacitor) keepCharge(stage, charge);
    for (int v = 0; v < kHifiVoiceCount; ++v) chip.toneBit[v] = (voices.toneBits >> v) & 1u;
    for (int g = 0; g < kHifiGeneratorCount; ++g) {
        if (heard[g]) {
            chip.remain[g] = left[g];
        } else {
            advanceGenerator(chip, g, steps);
        }
    }
}

void runSegment(HifiChip& chip, float* out, uint32_t steps) {
    const HifiOutputStage& stage = chip.stage;
    if (stage.plainMono) {
        runStretch<1, false, true>(chip, out, steps);
    } else if (stage.channels == 2) {
        if (stage.capacitor) {
            runStretch<2, true, false>(chip, out, steps);
        } else {
            runStretch<2, false, false>(chip, out, steps);
        }
    } else if (stage.capacitor) {
        runStretch<1, true, false>(chip, out, steps);
    } else {
        runStretch<1, false, false>(chip, out, steps);
    }
}

}  // namespace

// Samples change volumes, so the run is cut at every sample byte.
void hifiRunChip(HifiChip& chip, float* out, int32_t steps) {
    int32_t done = 0;
    while (done < steps) {
        const uint32_t segment = stepsToNextSampleByte(chip, static_cast<uint32_t>(steps - done));
        runSegment(chip, out + static_cast<size_t>(done) * chip.stage.channels, segment);
        advanceSamples(chip, segment);
        chip.stepTime += segment;
        done += static_cast<int32_t>(segment);
    }
}

// A voice is heard where its tone and its noise both let it through: an
// enabled source lets it through while its output is 1, a disabled one
// always; with both disabled the voice holds its level.
float hifiChipOutput(const HifiChip& chip) {
    const Voices voices = voicesOf(chip);
    if (chip.stage.plainMono) return voices.output(chip.noiseShift & 1u);
    return mixVoices(chip.stage, voices, chip.noiseShift & 1u).target[0];
}

float hifiVoiceLevel(const HifiChip& chip, int voice) {
    if (voice < 0 || voice >= kHifiVoiceCount || !voiceAudible(chip, voice)) return 0.0f;
    const bool sounding = (chip.registers[7] & (9u << voice)) != (9u << voice) || chip.samples[voice].active;
    if (!sounding) return 0.0f;
    const uint8_t volume = chip.volume[voice];
    const int step = (volume & 0x10) != 0
                         ? hifiEnvelopeStep(chip.registers[13], static_cast<int>(chip.envelopePosition))
                         : hifiFixedVolumeStep(volume);
    return chip.stage.levels[step];
}
