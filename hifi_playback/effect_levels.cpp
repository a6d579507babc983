// Timer voice volumes for the hi-fi chip. The sine timer voice follows the
// song player's rule (the nearest level on the chip's own curve) on this
// chip's curve, 3 dB a fixed volume, so its steps differ from the classic
// table's where the two curves differ.
#include "effect_levels.h"

#include <array>
#include <cmath>
#include <numbers>

#include "hifi/chip_tables.h"

namespace {

constexpr int kSineSteps = 8;
using SineTable = std::array<std::array<uint8_t, kSineSteps>, 16>;

double fixedLevel(int volume) {
    return hifiLevelTable()[hifiFixedVolumeStep(volume)];
}

uint8_t nearestVolume(int top, double wanted) {
    int best = 0;
    for (int c = 1; c <= top; ++c) {
        if (std::fabs(fixedLevel(c) - wanted) < std::fabs(fixedLevel(best) - wanted)) best = c;
    }
    return static_cast<uint8_t>(best);
}

SineTable buildSineTable() {
    SineTable table{};
    for (int volume = 0; volume < 16; ++volume) {
        for (int k = 0; k < kSineSteps; ++k) {
            const double shape = (1.0 + std::cos(2.0 * std::numbers::pi * k / kSineSteps)) / 2.0;
            table[volume][k] = nearestVolume(volume, fixedLevel(volume) * shape);
        }
    }
    return table;
}

const SineTable& sineTable() {
    static const SineTable table = buildSineTable();
    return table;
}

}  // namespace

uint8_t timerVoiceVolume(uint8_t registerValue, uint64_t ticks) {
    return (ticks & 1) != 0 ? 0 : registerValue;
}

uint8_t sineTimerVoiceVolume(uint8_t registerValue, uint64_t ticks) {
    return sineTable()[registerValue & 15][ticks % kSineSteps];
}
