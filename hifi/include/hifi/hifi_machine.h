// The machines the hi-fi chip can sound like: which chip (a YM2149's 32
// envelope steps or an AY-3-8910's 16), its level table, how its three
// outputs are mixed (added, or tied into one load), the output filter, and
// where each voice stands between the left and right channels.
#pragma once

#include <cstdint>

enum class HifiMachine : uint8_t {
    Ideal,     // 1.5 dB steps, voices added, no filter: the chip as its datasheet draws it
    AtariSt,   // YM2149 at its measured levels, outputs tied into 1 kOhm with 0.1 uF across
    AtariSte,  // as the ST without the capacitor
    Cpc,       // AY-3-8912, voices added
    Spectrum,  // AY-3-8912, voices added
    Msx,       // AY-3-8910, voices added
};

inline constexpr int kHifiMaxChannels = 2;

// Mono, or two channels with each voice placed at pan 0 (left) to 1 (right)
// by equal power (left cos, right sin of pan x 90 degrees).
struct HifiLayout {
    uint8_t channels = 1;
    float pan[3] = {0.5f, 0.5f, 0.5f};
};

// What the output stage needs of a machine, per DAC step 0..31 (a fixed
// volume v sounds at step 2v + 1), all tables static.
struct HifiMachineTables {
    const float* levels = nullptr;  // one voice alone, 1.0 at step 31: the meters' and the added mix's
    // With tied outputs: each step's conductance in units of the load's,
    // else null (voices added).
    const float* conductance = nullptr;
    bool capacitor = false;  // the load's capacitor: a low-pass whose corner moves with the levels
    // One voice's part of the output with all three at step 31.
    float fullShare = 1.0f;
    // The fixed volume a sample player writes for each of the 256 sample
    // bytes, chosen by this machine's own levels (see chip_tables.h).
    const uint8_t* byteVolumes = nullptr;
};

const HifiMachineTables& hifiMachineTables(HifiMachine machine);

// The tied outputs' numbers: the load (1 kOhm), the capacitor (0.1 uF) and
// the chip's output resistance at full level relative to the load.
inline constexpr double kStLoadOhms = 1000.0;
inline constexpr double kStCapacitorFarads = 0.1e-6;
inline constexpr double kStFullLevelConductance = 1.0;

// The measured YM2149 levels 0..15 and the AY-3-8910's, 1.0 at level 15.
const float* hifiMeasuredYmLevels();
const float* hifiAyLevels();
