// Builds the hi-fi model's tables from the chip's rules, once, on first use.
#include "hifi/chip_tables.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// The DAC is logarithmic: each of the 32 steps is 1.5 dB above the one below
// it, step 31 is full scale, so step n is 10^(-1.5 x (31 - n) / 20). The two
// lowest steps are off: the chip's quietest steps are silent, and a voice at
// fixed volume 0 (step 1) must make no sound. Rounded, steps 0..31 are
//   0, 0, 0.0067, 0.0079, 0.0094, 0.0112, 0.0133, 0.0158, 0.0188, 0.0224,
//   0.0266, 0.0316, 0.0376, 0.0447, 0.0531, 0.0631, 0.0750, 0.0891, 0.1059,
//   0.1259, 0.1496, 0.1778, 0.2113, 0.2512, 0.2985, 0.3548, 0.4217, 0.5012,
//   0.5957, 0.7079, 0.8414, 1.0
constexpr double kDecibelsPerStep = 1.5;
constexpr int kSilentSteps = 2;

std::array<float, kHifiLevelCount> buildLevels() {
    std::array<float, kHifiLevelCount> levels{};
    for (int step = kSilentSteps; step < kHifiLevelCount; ++step) {
        const double decibels = -kDecibelsPerStep * (kHifiLevelCount - 1 - step);
        levels[step] = static_cast<float>(std::pow(10.0, decibels / 20.0));
    }
    return levels;
}

// R13's four bits: continue (8), attack (4), alternate (2), hold (1). The
// first ramp rises with attack, falls without. Without continue the level
// then drops to 0 and stays; with hold it stays at the first ramp's end,
// flipped by alternate; otherwise ramps follow one another, each one turned
// round when alternate is set.
constexpr uint8_t walkStep(int shape, int position) {
    const bool cont = (shape & 8) != 0;
    const bool attack = (shape & 4) != 0;
    const bool alternate = (shape & 2) != 0;
    const bool hold = (shape & 1) != 0;
    const int ramp = position / kHifiRampSteps;
    const int within = position % kHifiRampSteps;
    const int top = kHifiRampSteps - 1;
    if (ramp > 0 && !cont) return 0;
    if (ramp > 0 && hold) return static_cast<uint8_t>((attack != alternate) ? top : 0);
    const bool rising = (ramp % 2 == 1 && alternate) ? !attack : attack;
    return static_cast<uint8_t>(rising ? within : top - within);
}

constexpr std::array<std::array<uint8_t, kHifiEnvelopeWalk>, 16> buildWalks() {
    std::array<std::array<uint8_t, kHifiEnvelopeWalk>, 16> walks{};
    for (int shape = 0; shape < 16; ++shape) {
        for (int position = 0; position < kHifiEnvelopeWalk; ++position) {
            walks[shape][position] = walkStep(shape, position);
        }
    }
    return walks;
}

constexpr auto kWalks = buildWalks();

struct Tables {
    std::array<float, kHifiLevelCount> levels = buildLevels();
    std::array<uint8_t, kHifiSampleByteCount> byteVolumes = buildByteVolumes(levels.data());
};

const Tables& tables() {
    static const Tables built;
    return built;
}

}  // namespace

// A sample player writes, for each byte, the volume whose level comes
// nearest the byte read as a linear amplitude (byte / 255 of full scale), so
// that the logarithmic DAC plays the sample back linearly.
std::array<uint8_t, kHifiSampleByteCount> buildByteVolumes(const float* levels) {
    std::array<uint8_t, kHifiSampleByteCount> volumes{};
    for (int byte = 0; byte < kHifiSampleByteCount; ++byte) {
        const double target = byte / 255.0;
        int best = 0;
        for (int volume = 1; volume < 16; ++volume) {
            const double miss = std::abs(levels[hifiFixedVolumeStep(volume)] - target);
            if (miss < std::abs(levels[hifiFixedVolumeStep(best)] - target)) best = volume;
        }
        volumes[static_cast<size_t>(byte)] = static_cast<uint8_t>(best);
    }
    return volumes;
}

const float* hifiLevelTable() {
    return tables().levels.data();
}

uint8_t hifiEnvelopeStep(int shape, int position) {
    return kWalks[shape & 0x0F][position % kHifiEnvelopeWalk];
}

const uint8_t* hifiEnvelopeWalk(int shape) {
    return kWalks[shape & 0x0F].data();
}

uint8_t hifiSampleByteVolume(uint8_t byte) {
    return tables().byteVolumes[byte];
}

const uint8_t* hifiSampleByteVolumes() {
    return tables().byteVolumes.data();
}
