// Runs the hi-fi chip step by step in bulk: between two ticks of the heard
// generators the output is constant, so each run between ticks is one fill;
// generators nobody hears are caught up arithmetically afterwards.
#include <algorithm>
#include <limits>

#include "chip_generators.h"
#include "hifi/chip_tables.h"
#include "hifi/hifi_chip.h"

namespace {

// A generator nobody hears never ticks inside a segment (segments are far
// shorter than this).
constexpr uint32_t kNeverTicks = std::numeric_limits<uint32_t>::max();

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
// level (its fixed volume's or the envelope's), which voices' gates stay
// open whatever the tone or noise does, and the tones' outputs as bits.
struct Voices {
    const float* levels;
    const uint8_t* walk;
    float level[kHifiVoiceCount];
    bool followsEnvelope[kHifiVoiceCount];
    uint32_t toneOff;   // bit v: voice v's tone gate always open
    uint32_t noiseOff;  // bit v: voice v's noise gate always open
    uint32_t toneBits;

    void setEnvelopeLevel(uint32_t position) {
        const float envelope = levels[walk[position]];
        for (int v = 0; v < kHifiVoiceCount; ++v) {
            if (followsEnvelope[v]) level[v] = envelope;
        }
    }

    float output(uint32_t noiseBit) const {
        const uint32_t open = (toneBits | toneOff) & ((noiseBit ? 7u : 0u) | noiseOff);
        const float sum = ((open & 1u) ? level[0] : 0.0f) + ((open & 2u) ? level[1] : 0.0f) +
                          ((open & 4u) ? level[2] : 0.0f);
        return sum * (1.0f / 3.0f);
    }
};

Voices voicesOf(const HifiChip& chip) {
    Voices voices;
    voices.levels = hifiLevelTable();
    voices.walk = hifiEnvelopeWalk(chip.registers[13]);
    const uint32_t mixer = chip.registers[7];
    voices.toneOff = mixer & 7u;
    voices.noiseOff = (mixer >> 3) & 7u;
    voices.toneBits = 0;
    for (int v = 0; v < kHifiVoiceCount; ++v) {
        const bool heard = (chip.heardVoices & (1u << v)) != 0;
        voices.followsEnvelope[v] = heard && (chip.volume[v] & 0x10) != 0;
        voices.level[v] = heard ? voices.levels[hifiFixedVolumeStep(chip.volume[v])] : 0.0f;
        voices.toneBits |= static_cast<uint32_t>(chip.toneBit[v]) << v;
    }
    voices.setEnvelopeLevel(chip.envelopePosition);
    return voices;
}

// Ticks every generator whose count ran out; true if any did.
bool tickDue(HifiChip& chip, Voices& voices, uint32_t* left) {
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

// A stretch in which the volumes stay as they are.
void runSegment(HifiChip& chip, float* out, uint32_t steps) {
    bool heard[kHifiGeneratorCount];
    findHeard(chip, heard);
    uint32_t left[kHifiGeneratorCount];
    for (int g = 0; g < kHifiGeneratorCount; ++g) left[g] = heard[g] ? chip.remain[g] : kNeverTicks;
    Voices voices = voicesOf(chip);
    float value = voices.output(chip.noiseShift & 1u);
    for (uint32_t done = 0; done < steps;) {
        uint32_t run = steps - done;
        for (int g = 0; g < kHifiGeneratorCount; ++g) run = std::min(run, left[g]);
        std::fill_n(out + done, run, value);
        done += run;
        for (int g = 0; g < kHifiGeneratorCount; ++g) left[g] -= run;
        if (tickDue(chip, voices, left)) value = voices.output(chip.noiseShift & 1u);
    }
    for (int v = 0; v < kHifiVoiceCount; ++v) chip.toneBit[v] = (voices.toneBits >> v) & 1u;
    for (int g = 0; g < kHifiGeneratorCount; ++g) {
        if (heard[g]) {
            chip.remain[g] = left[g];
        } else {
            advanceGenerator(chip, g, steps);
        }
    }
}

}  // namespace

// Samples change volumes, so the run is cut at every sample byte.
void hifiRunChip(HifiChip& chip, float* out, int32_t steps) {
    int32_t done = 0;
    while (done < steps) {
        const uint32_t segment = stepsToNextSampleByte(chip, static_cast<uint32_t>(steps - done));
        runSegment(chip, out + done, segment);
        advanceSamples(chip, segment);
        chip.stepTime += segment;
        done += static_cast<int32_t>(segment);
    }
}

// A voice is heard where its tone and its noise both let it through: an
// enabled source lets it through while its output is 1, a disabled one
// always; with both disabled the voice holds its level.
float hifiChipOutput(const HifiChip& chip) {
    return voicesOf(chip).output(chip.noiseShift & 1u);
}

float hifiVoiceLevel(const HifiChip& chip, int voice) {
    if (voice < 0 || voice >= kHifiVoiceCount || !voiceAudible(chip, voice)) return 0.0f;
    const bool sounding = (chip.registers[7] & (9u << voice)) != (9u << voice) || chip.samples[voice].active;
    if (!sounding) return 0.0f;
    const uint8_t volume = chip.volume[voice];
    const int step = (volume & 0x10) != 0
                         ? hifiEnvelopeStep(chip.registers[13], static_cast<int>(chip.envelopePosition))
                         : hifiFixedVolumeStep(volume);
    return hifiLevelTable()[step];
}
