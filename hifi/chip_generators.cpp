// Tone, noise and envelope generators of the hi-fi chip: integer counters
// that tick every `period` chip steps.
#include "chip_generators.h"

#include "hifi/chip_tables.h"

namespace {

// The 17-bit noise register shifts right, taking bit 0 XOR bit 3 in at the top.
uint32_t shiftNoise(uint32_t shift) {
    const uint32_t feedback = (shift ^ (shift >> 3)) & 1u;
    return (shift >> 1) | (feedback << 16);
}

// Fourteen shifts at once: bit k of the next fourteen is bit k XOR bit k + 3
// of the register as it stands, all of which are already there.
uint32_t shiftNoiseFourteen(uint32_t shift) {
    const uint32_t next = (shift ^ (shift >> 3)) & 0x3FFFu;
    return (shift >> 14) | (next << 3);
}

uint32_t walkEnvelope(uint32_t position, uint64_t ticks) {
    uint64_t next = position + ticks;
    if (next >= kHifiEnvelopeWalk) {
        next = kHifiEnvelopeLoop + (next - kHifiEnvelopeLoop) % (kHifiEnvelopeWalk - kHifiEnvelopeLoop);
    }
    return static_cast<uint32_t>(next);
}

void applyTicks(HifiChip& chip, int generator, uint64_t ticks) {
    if (generator < kHifiNoise) {
        chip.toneBit[generator] ^= static_cast<uint8_t>(ticks & 1u);
    } else if (generator == kHifiNoise) {
        for (; ticks >= 14; ticks -= 14) chip.noiseShift = shiftNoiseFourteen(chip.noiseShift);
        for (; ticks > 0; --ticks) chip.noiseShift = shiftNoise(chip.noiseShift);
    } else {
        chip.envelopePosition = walkEnvelope(chip.envelopePosition, ticks);
    }
}

}  // namespace

void tickGenerator(HifiChip& chip, int generator) {
    applyTicks(chip, generator, 1);
}

void advanceGenerator(HifiChip& chip, int generator, uint64_t steps) {
    uint32_t& remain = chip.remain[generator];
    if (steps < remain) {
        remain -= static_cast<uint32_t>(steps);
        return;
    }
    const uint64_t period = chip.period[generator];
    const uint64_t beyond = steps - remain;
    applyTicks(chip, generator, 1 + beyond / period);
    remain = static_cast<uint32_t>(period - beyond % period);
}

void setGeneratorPeriod(HifiChip& chip, int generator, uint32_t period) {
    if (period == 0) period = 1;
    const uint32_t count = chip.period[generator] - chip.remain[generator];
    chip.period[generator] = period;
    chip.remain[generator] = period > count ? period - count : 1;
}
