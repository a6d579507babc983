// How a YM2 or YM3 frame's 14 registers reach the hi-fi chip: R0..R10 as
// written, then the format's own rules for the envelope and the DigiDrums.
#include "emulator/digidrums.h"
#include "hifi/frame_driver.h"

namespace {

constexpr int kDrumVoice = 2;
constexpr uint8_t kDrumTrigger = 0x80;
constexpr uint8_t kDrumMixerBits = 0x24;  // voice C's tone and noise off
constexpr uint8_t kKeepEnvelope = 0xFF;
constexpr uint8_t kYm2EnvelopeShape = 10;

void writeCommonRegisters(HifiChip& chip, const uint8_t* r) {
    for (int reg = 0; reg <= 10; ++reg) hifiWriteRegister(chip, reg, r[reg]);
}

// A DigiDrum from the built-in bank on voice C, its bytes passing at the
// timer's rate, 614400 / t a second. Numbers outside the bank and a timer
// count of 0 (an infinite rate) start nothing.
void startYm2Drum(HifiChip& chip, uint8_t number, uint8_t timerCount) {
    if (number >= kDigiDrumCount || timerCount == 0) return;
    const DigiDrumSample sample = digiDrumSample(number);
    hifiStartSample(chip, kDrumVoice, sample.bytes, sample.length,
                    HifiSampleRate{static_cast<uint32_t>(kDigiDrumTimerClock), timerCount});
}

// R11 is the whole envelope period and any R13 but 0xFF restarts shape 10.
// A drum plays on voice C alone: while it sounds, each frame's mixer keeps
// voice C's tone and noise off, so the voice holds the sample's level.
void applyYm2Rules(HifiChip& chip, const uint8_t* r) {
    if (r[13] != kKeepEnvelope) {
        hifiWriteRegister(chip, 11, r[11]);
        hifiWriteRegister(chip, 12, 0);
        hifiRestartEnvelope(chip, kYm2EnvelopeShape);
    }
    if (r[10] & kDrumTrigger) startYm2Drum(chip, r[10] & 0x7F, r[12]);
    if ((r[10] & kDrumTrigger) || chip.samples[kDrumVoice].active) {
        hifiWriteRegister(chip, 7, static_cast<uint8_t>(r[7] | kDrumMixerBits));
    }
}

// R11 and R12 set the period on every frame; R13 = 0xFF leaves shape and walk.
void applyYm3Rules(HifiChip& chip, const uint8_t* r) {
    hifiWriteRegister(chip, 11, r[11]);
    hifiWriteRegister(chip, 12, r[12]);
    if (r[13] != kKeepEnvelope) hifiWriteRegister(chip, 13, r[13]);
}

}  // namespace

void applyHifiFrame(HifiChip& chip, HifiFrameRules rules, const uint8_t* registers) {
    writeCommonRegisters(chip, registers);
    if (rules == HifiFrameRules::Ym2) {
        applyYm2Rules(chip, registers);
    } else {
        applyYm3Rules(chip, registers);
    }
}
