// Setting up the hi-fi chip and writing its registers as the chip takes them.
#include <algorithm>

#include "chip_generators.h"
#include "hifi/hifi_chip.h"

namespace {

// What each register keeps of a written byte.
constexpr uint8_t kRegisterMasks[kHifiRegisterCount] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F,
                                                        0xFF, 0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F};

void writeTonePeriod(HifiChip& chip, int voice) {
    const uint32_t period = (chip.registers[2 * voice + 1] << 8) | chip.registers[2 * voice];
    setGeneratorPeriod(chip, kHifiToneA + voice, period);
}

// Noise ticks at clock / (16 x period): every 2 x period chip steps.
void writeNoisePeriod(HifiChip& chip) {
    const uint32_t period = std::max<uint32_t>(chip.registers[6], 1);
    setGeneratorPeriod(chip, kHifiNoise, 2 * period);
}

// The envelope walks one step every period chip steps (8 x period / clock s).
void writeEnvelopePeriod(HifiChip& chip) {
    setGeneratorPeriod(chip, kHifiEnvelope, (chip.registers[12] << 8) | chip.registers[11]);
}

// A playing sample owns the volume register; the frames' value waits for its end.
void writeVolume(HifiChip& chip, int voice) {
    const uint8_t value = chip.registers[8 + voice];
    if (chip.samples[voice].active) {
        chip.samples[voice].frameVolume = value;
    } else {
        chip.volume[voice] = value;
    }
}

}  // namespace

void initHifiChip(HifiChip& chip, uint32_t clock) {
    chip = HifiChip{};
    chip.clock = clock;
    setHifiMachine(chip, HifiMachine::Ideal, HifiLayout{});
}

void hifiWriteRegister(HifiChip& chip, int reg, uint8_t value) {
    if (reg < 0 || reg >= kHifiRegisterCount) return;
    chip.registers[reg] = value & kRegisterMasks[reg];
    if (reg < 6) {
        writeTonePeriod(chip, reg / 2);
    } else if (reg == 6) {
        writeNoisePeriod(chip);
    } else if (reg >= 8 && reg <= 10) {
        writeVolume(chip, reg - 8);
    } else if (reg == 11 || reg == 12) {
        writeEnvelopePeriod(chip);
    } else if (reg == 13) {
        hifiRestartEnvelope(chip, value);
    }
}

// The walk starts over at its first step and the step counter at 0.
void hifiRestartEnvelope(HifiChip& chip, int shape) {
    chip.registers[13] = static_cast<uint8_t>(shape & 0x0F);
    chip.envelopePosition = 0;
    chip.remain[kHifiEnvelope] = chip.period[kHifiEnvelope];
}
