// Sets the emulator up: the constant volume and envelope-shape tables, the
// tables that initialise builds, and the setters for the user's choices.
#include <cmath>

#include "emulator/chip_emulator.h"
#include "emulator/sample_renderer.h"
#include "waveform_formulas.h"

const int32_t kVolumeTables[3][16] = {
    // Logarithm: the chip's own curve; also feeds the envelope and 4-bit drums.
    {0, 0, 517, 758, 1121, 1552, 2242, 3018, 4397, 6036, 8795, 12072, 18108, 25869, 41391, 65535},
    // Logarithm2
    {0x0000, 0x03FF, 0x07FF, 0x0BFF, 0x0FFF, 0x17FF, 0x1FFF, 0x27FF, 0x2BFF, 0x33FF, 0x3BFF, 0x3FFF, 0x4BFF,
     0x77FF, 0xAFFF, 0xFFFF},
    // Linear
    {0x0000, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000, 0x8000, 0x9000, 0xA000, 0xB000, 0xC000,
     0xD000, 0xE000, 0xF000},
};

// Levels 0 (silent) or 1 (loudest) at the start and end of each of the four
// phases; phases 0 and 1 play once, then 2 and 3 repeat.
const uint8_t kEnvelopeShapes[16][4][2] = {
    {{1, 0}, {0, 0}, {0, 0}, {0, 0}},  // 0: shapes 0-3 fall once
    {{1, 0}, {0, 0}, {0, 0}, {0, 0}},  // 1
    {{1, 0}, {0, 0}, {0, 0}, {0, 0}},  // 2
    {{1, 0}, {0, 0}, {0, 0}, {0, 0}},  // 3
    {{0, 1}, {0, 0}, {0, 0}, {0, 0}},  // 4: shapes 4-7 rise once
    {{0, 1}, {0, 0}, {0, 0}, {0, 0}},  // 5
    {{0, 1}, {0, 0}, {0, 0}, {0, 0}},  // 6
    {{0, 1}, {0, 0}, {0, 0}, {0, 0}},  // 7
    {{1, 0}, {1, 0}, {1, 0}, {1, 0}},  // 8: falling saw
    {{1, 0}, {0, 0}, {0, 0}, {0, 0}},  // 9
    {{1, 0}, {0, 1}, {1, 0}, {0, 1}},  // 10: falling triangle
    {{1, 0}, {1, 1}, {1, 1}, {1, 1}},  // 11
    {{0, 1}, {0, 1}, {0, 1}, {0, 1}},  // 12: rising saw
    {{0, 1}, {1, 1}, {1, 1}, {1, 1}},  // 13
    {{0, 1}, {1, 0}, {0, 1}, {1, 0}},  // 14: rising triangle
    {{0, 1}, {0, 0}, {0, 0}, {0, 0}},  // 15
};

namespace {

// The fixed linear-congruential sequence that fills the noise table; the
// platform's rand() would give a different table.
int32_t nextRandom(ChipEmulator& chip) {
    chip.randomState = chip.randomState * 1103515245u + 12345u;
    return static_cast<int32_t>((chip.randomState >> 16) & 0x7FFF);
}

void buildConversionTable(ChipEmulator& chip) {
    for (int i = 0; i < kConversionTableLength; ++i) {
        if (chip.outputWidth == 8) {
            chip.conversionTable.as8[i] = sample8FromSum(i);
        } else {
            chip.conversionTable.as16[i] = sample16FromSum(i);
        }
    }
}

void buildNoiseTable(ChipEmulator& chip) {
    for (int i = 0; i < kNoiseTableLength; ++i) {
        chip.noiseTable[i] = nextRandom(chip) & 0xFF;
    }
    chip.noisePhase = 0;
}

// The sine argument is formed in double with this constant, then rounded to
// float before sin(); both roundings show in the table's values.
int32_t sineEntry(int i) {
    const float x = static_cast<float>(static_cast<double>(i) * 2.0 * 3.141592654 / 256.0);
    const double s = std::sin(static_cast<double>(x));
    return static_cast<int32_t>(s * 127.0 + 128.0);
}

void buildWaveTables(ChipEmulator& chip) {
    for (uint32_t i = 0; i < kWaveTableLength; ++i) {
        chip.waveTables[Square][i] = squareEntry(i);
        chip.waveTables[Sinus][i] = sineEntry(static_cast<int>(i));
        chip.waveTables[Triangular][i] = triangularEntry(i);
        chip.waveTables[Scie][i] = scieEntry(i);
        chip.waveTables[InverseScie][i] = inverseScieEntry(i);
    }
}

// One phase of one shape: 256 levels from start to end through the
// Logarithm table, whatever curve the user selected.
void buildEnvelopePhase(int32_t* entries, int start, int end) {
    const int32_t a = start * 255;
    const int32_t b = end * 255;
    const int32_t step = ((b - a) * 65536) / 256;
    int32_t pos = a * 65536;
    for (int k = 0; k < 256; ++k) {
        entries[k] = kVolumeTables[Logarithm][pos >> 20] >> 8;
        pos += step;
    }
}

void buildEnvelopeTable(ChipEmulator& chip) {
    for (int shape = 0; shape < 16; ++shape) {
        for (int phase = 0; phase < 4; ++phase) {
            const uint8_t* pair = kEnvelopeShapes[shape][phase];
            buildEnvelopePhase(&chip.envelopeTable[shape * 1024 + phase * 256], pair[0], pair[1]);
        }
    }
    chip.envelopePosition = 0;
}

}  // namespace

ChipEmulator::ChipEmulator()
    : waveTable(waveTables[Square]),
      volumeTable(kVolumeTables[Logarithm]),
      toneStepBase(kToneStepBase),
      noiseStepBase(kNoiseStepBase),
      envelopeStepBase(kEnvelopeStepBase) {}

void initialise(ChipEmulator& chip, int width) {
    chip.outputWidth = (width == 8 || width == 16) ? width : 8;
    buildConversionTable(chip);
    chip.registers = RegisterBlock{};
    for (VoiceState& voice : chip.registers.voices) {
        voice.enabled = 1;
    }
    buildNoiseTable(chip);
    buildWaveTables(chip);
    buildEnvelopeTable(chip);
    setWaveform(chip, chip.waveformIndex);
}

void setWaveform(ChipEmulator& chip, int index) {
    if (index < 0 || index >= kWaveformCount) {
        index = Square;
    }
    chip.waveformIndex = index;
    chip.waveTable = chip.waveTables[index];
}

void setVolumeCurve(ChipEmulator& chip, int curve) {
    if (curve >= Logarithm && curve <= Linear) {
        chip.volumeTable = kVolumeTables[curve];
    }
}

void setDrumWidth(ChipEmulator& chip, int bits) {
    chip.drumWidth = (bits == 4 || bits == 8) ? bits : 8;
}

void setVoiceEnabled(ChipEmulator& chip, int voice, int on) {
    if (voice >= 0 && voice < 3) {
        chip.registers.voices[voice].enabled = on;
    }
}

// The integer bases scale in 64-bit integers, truncating; the tone base in
// double, rounded once to float. At 2 MHz both multiply by exactly 1.
void setChipClock(ChipEmulator& chip, uint32_t clockHz) {
    const uint64_t clock = clockHz;
    chip.toneStepBase = static_cast<float>(static_cast<double>(kToneStepBase) * static_cast<double>(clockHz) /
                                           kClassicChipClock);
    chip.noiseStepBase = static_cast<uint32_t>(kNoiseStepBase * clock / kClassicChipClock);
    chip.envelopeStepBase = static_cast<uint32_t>(kEnvelopeStepBase * clock / kClassicChipClock);
}
