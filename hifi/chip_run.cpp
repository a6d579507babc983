// Runs the hi-fi chip step by step in bulk: between two ticks of the heard
// generators the output is constant, so each run between ticks is one fill;
// generators nobody hears are caught up arithmetically afterwards.
#include <algorithm>

#include "chip_generators.h"
#include "hifi/chip_tables.h"
#include "hifi/hifi_chip.h"

namespace {

// A fixed volume of 0 sits on a silent DAC step; any other volume, or the
// envelope, can be heard.
bool voiceAudible(const HifiChip& chip, int voice) {
    return (chip.volume[voice] & 0x1F) != 0;
}

// The generators whose ticks can change the output while the volumes stay.
int heardGenerators(const HifiChip& chip, int* heard) {
    const uint32_t mixer = chip.registers[7];
    int count = 0;
    bool noiseHeard = false;
    bool envelopeHeard = false;
    for (int v = 0; v < kHifiVoiceCount; ++v) {
        if (!voiceAudible(chip, v)) continue;
        if ((mixer & (1u << v)) == 0) heard[count++] = kHifiToneA + v;
        noiseHeard = noiseHeard || (mixer & (8u << v)) == 0;
        envelopeHeard = envelopeHeard || (chip.volume[v] & 0x10) != 0;
    }
    if (noiseHeard) heard[count++] = kHifiNoise;
    if (envelopeHeard) heard[count++] = kHifiEnvelope;
    return count;
}

// Steps during which nothing heard ticks, at most `limit`.
uint32_t quietRun(const HifiChip& chip, const int* heard, int count, uint32_t limit) {
    for (int k = 0; k < count; ++k) limit = std::min(limit, chip.remain[heard[k]]);
    return limit;
}

// Moves the heard generators on by `run` steps; true if any of them ticked.
bool tickHeard(HifiChip& chip, const int* heard, int count, uint32_t run) {
    bool ticked = false;
    for (int k = 0; k < count; ++k) {
        const int generator = heard[k];
        chip.remain[generator] -= run;
        if (chip.remain[generator] == 0) {
            tickGenerator(chip, generator);
            chip.remain[generator] = chip.period[generator];
            ticked = true;
        }
    }
    return ticked;
}

// A stretch in which the volumes stay as they are.
void runSegment(HifiChip& chip, float* out, uint32_t steps) {
    const float* levels = hifiLevelTable();
    int heard[kHifiGeneratorCount];
    const int count = heardGenerators(chip, heard);
    float value = chipOutputValue(chip, levels);
    uint32_t done = 0;
    while (done < steps) {
        const uint32_t run = quietRun(chip, heard, count, steps - done);
        std::fill_n(out + done, run, value);
        done += run;
        if (tickHeard(chip, heard, count, run)) value = chipOutputValue(chip, levels);
    }
    bool isHeard[kHifiGeneratorCount] = {};
    for (int k = 0; k < count; ++k) isHeard[heard[k]] = true;
    for (int g = 0; g < kHifiGeneratorCount; ++g) {
        if (!isHeard[g]) advanceGenerator(chip, g, steps);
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

float hifiChipOutput(const HifiChip& chip) {
    return chipOutputValue(chip, hifiLevelTable());
}
