// The hi-fi YM2149 model: one chip's registers and generators, run at the
// chip's own step rate (clock / 8) with integer counters, and the primitives
// that act on it at an exact step: register writes, envelope restarts and
// sample playback on a voice.
#pragma once

#include <cstdint>

#include "hifi/hifi_machine.h"

inline constexpr int kHifiVoiceCount = 3;
inline constexpr int kHifiRegisterCount = 14;
inline constexpr uint32_t kHifiDefaultClock = 2000000;

// The generators that tick: the three tone counters, noise, envelope.
enum HifiGenerator : int { kHifiToneA = 0, kHifiNoise = 3, kHifiEnvelope = 4, kHifiGeneratorCount = 5 };

// A sample player's pace: `bytes` sample bytes every `seconds` seconds, kept
// as that fraction (614400 / t for a DigiDrum at timer count t).
struct HifiSampleRate {
    uint32_t bytes = 0;
    uint32_t seconds = 1;
};

// Plays a sequence of sample bytes on a voice by writing, at each byte's
// time, the byte's volume into the voice's volume register. Its position is
// exact: it gains 8 x bytes per chip step and passes one byte at each
// seconds x clock.
struct HifiSamplePlayer {
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    int32_t index = 0;
    uint64_t gain = 0;
    uint64_t perByte = 0;
    uint64_t accumulated = 0;
    bool active = false;
    // R8..R10 as the frames wrote it while the sample played; back at its end.
    uint8_t frameVolume = 0;
};

// Steps the capacitor's charge is worked out over from one starting point.
inline constexpr uint32_t kHifiChargeChunk = 8;

// How the voices reach the output: the machine's levels, mix and filter,
// and each voice's gain into each channel (the output's scale included).
// The ideal chip in mono adds its voices' levels and divides by three.
struct HifiOutputStage {
    const float* levels = nullptr;         // per DAC step
    const float* conductance = nullptr;    // tied outputs; null: voices added
    const uint8_t* byteVolumes = nullptr;  // a sample byte's volume register
    bool capacitor = false;
    bool plainMono = true;  // the ideal chip in mono: the sum of the levels / 3
    uint8_t channels = 1;
    float gain[3][kHifiMaxChannels] = {};
    float decay[32] = {};  // with the capacitor: per step, over one chip step
    float loadDecay = 1.0f;
    float held[kHifiMaxChannels] = {};  // the capacitor's voltage, as output
    // The capacitor's way to the target of the mix it charges towards: the
    // voltage is target + start x decay^n, n steps into a stretch of
    // kHifiChargeChunk that began with `start`; a new stretch starts where
    // the mix changes and after each full one.
    float target[kHifiMaxChannels] = {};
    float chargeDecay = 1.0f;
    float start[kHifiMaxChannels] = {};
    uint32_t chargeStep = 0;
};

struct HifiChip {
    uint32_t clock = kHifiDefaultClock;
    uint8_t registers[kHifiRegisterCount] = {};
    // Steps between ticks of each generator, and steps left to the next tick
    // (1..period, or 1 after a period was shortened below its count).
    uint32_t period[kHifiGeneratorCount] = {1, 1, 1, 2, 1};
    uint32_t remain[kHifiGeneratorCount] = {1, 1, 1, 2, 1};
    uint8_t toneBit[kHifiVoiceCount] = {};
    uint32_t noiseShift = 1;  // 17-bit register; the output is bit 0
    uint32_t envelopePosition = 0;
    // The volume register each voice sounds at: the frames' R8..R10, or a
    // playing sample's last byte.
    uint8_t volume[kHifiVoiceCount] = {};
    HifiSamplePlayer samples[kHifiVoiceCount];
    uint64_t stepTime = 0;  // steps run since the chip was set up
    // Bit v set: voice v reaches the output (a listener's choice; the chip
    // itself runs on either way).
    uint8_t heardVoices = 7;
    HifiOutputStage stage;
};

// A silent chip: registers 0, every tone and noise enabled, volumes 0; the
// ideal machine in mono.
void initHifiChip(HifiChip& chip, uint32_t clock);
// Sounds as machine with the layout from now on (the capacitor discharged).
void setHifiMachine(HifiChip& chip, HifiMachine machine, const HifiLayout& layout);

// Writes R0..R13 as the chip takes them, at the current step. A write to R13
// restarts the envelope with the new shape; other registers leave the
// counters running.
void hifiWriteRegister(HifiChip& chip, int reg, uint8_t value);
void hifiRestartEnvelope(HifiChip& chip, int shape);

// Starts (or restarts) a sample on voice 0..2 at the current step; its first
// byte sounds at once. Returns false, starting nothing, for an empty sample,
// a rate of 0 bytes or a voice out of range.
bool hifiStartSample(HifiChip& chip, int voice, const uint8_t* bytes, int32_t length, HifiSampleRate rate);
void hifiStopSample(HifiChip& chip, int voice);

// Runs the chip `steps` steps, writing its output for each step, the
// channels interleaved: for the ideal chip in mono the three voices' levels
// summed and divided by 3, 0.0 to 1.0; for a machine its mix at a scale
// that gives all three voices at full level a swing of kHifiFullSwing.
void hifiRunChip(HifiChip& chip, float* out, int32_t steps);

inline constexpr float kHifiFullSwing = 1.55f;

// The output at the current step (the first channel), before the capacitor.
float hifiChipOutput(const HifiChip& chip);

// What a level meter shows of voice 0..2 now, 0.0 to 1.0: the level of its
// volume (fixed or the envelope's) when its tone or noise is on or a sample
// plays on it, and it is heard; else 0.
float hifiVoiceLevel(const HifiChip& chip, int voice);
