// The machines' level tables and output stages, built once on first use.
#include "hifi/hifi_machine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "hifi/chip_tables.h"
#include "hifi/hifi_chip.h"

namespace {

using StepTable = std::array<float, kHifiLevelCount>;

// A YM2149's fixed levels 0..15 as measured at an Atari Mega ST's output
// with an oscilloscope, one voice sounding, 1.0 at level 15.
constexpr std::array<float, 16> kMeasuredYm = {0.000f, 0.005f, 0.008f, 0.012f, 0.018f, 0.024f,
                                               0.036f, 0.048f, 0.069f, 0.095f, 0.139f, 0.191f,
                                               0.287f, 0.407f, 0.648f, 1.000f};

// Fixed level v is envelope step 2v + 1. An even step 2v lies between its
// neighbours 2v - 1 and 2v + 1 at their geometric mean (the DAC's steps are
// even in decibels); step 2, whose lower neighbour is silent, at half of
// step 3, and step 0 is silent.
StepTable buildMeasuredYm() {
    StepTable steps{};
    for (int v = 0; v < 16; ++v) steps[static_cast<size_t>(2 * v + 1)] = kMeasuredYm[static_cast<size_t>(v)];
    steps[2] = steps[3] / 2.0f;
    for (int v = 2; v < 16; ++v) {
        const auto even = static_cast<size_t>(2 * v);
        steps[even] = std::sqrt(steps[even - 1] * steps[even + 1]);
    }
    return steps;
}

// The AY-3-8910's 16 levels fall by the square root of 2 a level from 1.0 at
// level 15; level 0 is silent. Its envelope has 16 steps, each as long as
// two of the YM2149's, so its step table repeats each level twice.
std::array<float, 16> buildAyLevels() {
    std::array<float, 16> levels{};
    for (int v = 1; v < 16; ++v)
        levels[static_cast<size_t>(v)] = static_cast<float>(std::pow(2.0, -(15 - v) / 2.0));
    return levels;
}

StepTable ayStepTable(const std::array<float, 16>& levels) {
    StepTable steps{};
    for (int s = 0; s < kHifiLevelCount; ++s)
        steps[static_cast<size_t>(s)] = levels[static_cast<size_t>(s / 2)];
    return steps;
}

// Tied outputs: each output is a conductance g to the supply, in units of
// the load's, and all of them feed the load together, so the node sits at
// sum(g) / (1 + sum(g)) of the supply. One voice alone at level x of full
// scale sits at x x G / (1 + G), G the full level's conductance; so its
// conductance is u / (1 - u) with u = x x G / (1 + G).
StepTable conductances(const StepTable& levels) {
    const double full = kStFullLevelConductance / (1.0 + kStFullLevelConductance);
    StepTable g{};
    for (int s = 0; s < kHifiLevelCount; ++s) {
        const double u = levels[static_cast<size_t>(s)] * full;
        g[static_cast<size_t>(s)] = static_cast<float>(u / (1.0 - u));
    }
    return g;
}

struct Tables {
    std::array<float, 16> measuredYm = kMeasuredYm;
    std::array<float, 16> ayLevels = buildAyLevels();
    StepTable measuredSteps = buildMeasuredYm();
    StepTable aySteps = ayStepTable(ayLevels);
    StepTable tied = conductances(measuredSteps);
    std::array<uint8_t, kHifiSampleByteCount> measuredBytes = buildByteVolumes(measuredSteps.data());
    std::array<uint8_t, kHifiSampleByteCount> ayBytes = buildByteVolumes(aySteps.data());
    HifiMachineTables ideal;
    HifiMachineTables st;
    HifiMachineTables ste;
    HifiMachineTables ay;

    Tables() {
        ideal.levels = hifiLevelTable();
        ideal.fullShare = 1.0f;
        ideal.byteVolumes = hifiSampleByteVolumes();
        st.levels = measuredSteps.data();
        st.byteVolumes = measuredBytes.data();
        st.conductance = tied.data();
        st.capacitor = true;
        // With all three at full level each voice gives g / (1 + 3 g).
        const float g = tied[kHifiLevelCount - 1];
        st.fullShare = g / (1.0f + 3.0f * g);
        ste = st;
        ste.capacitor = false;
        ay.levels = aySteps.data();
        ay.fullShare = 1.0f;
        ay.byteVolumes = ayBytes.data();
    }
};

const Tables& tables() {
    static const Tables built;
    return built;
}

}  // namespace

const HifiMachineTables& hifiMachineTables(HifiMachine machine) {
    switch (machine) {
        case HifiMachine::AtariSt:
            return tables().st;
        case HifiMachine::AtariSte:
            return tables().ste;
        case HifiMachine::Cpc:
        case HifiMachine::Spectrum:
        case HifiMachine::Msx:
            return tables().ay;
        case HifiMachine::Ideal:
            break;
    }
    return tables().ideal;
}

const float* hifiMeasuredYmLevels() {
    return tables().measuredYm.data();
}

const float* hifiAyLevels() {
    return tables().ayLevels.data();
}

// Each voice's gain into each channel by equal power (left cos, right sin
// of pan x 90 degrees), all scaled alike so that the three voices at full
// level swing by kHifiFullSwing in mono, and in stereo in each channel with
// all three in the centre (the most a channel takes of them in any layout
// whose outer voices sit symmetrically); the scale does not depend on where
// the voices stand. The capacitor's decay over one chip step: the node
// charges through the outputs' and the load's conductances together, with
// the time constant R C / (1 + sum(g)).
void setHifiMachine(HifiChip& chip, HifiMachine machine, const HifiLayout& layout) {
    const HifiMachineTables& tables = hifiMachineTables(machine);
    HifiOutputStage stage;
    stage.levels = tables.levels;
    stage.conductance = tables.conductance;
    stage.byteVolumes = tables.byteVolumes;
    stage.capacitor = tables.capacitor;
    stage.channels = layout.channels == 2 ? 2 : 1;
    stage.plainMono = machine == HifiMachine::Ideal && stage.channels == 1;
    float place[3][kHifiMaxChannels] = {};
    for (int c = 0; c < stage.channels; ++c) {
        for (int v = 0; v < 3; ++v) {
            const double angle = std::clamp(layout.pan[v], 0.0f, 1.0f) * std::numbers::pi / 2.0;
            place[v][c] =
                stage.channels == 1 ? 1.0f : static_cast<float>(c == 0 ? std::cos(angle) : std::sin(angle));
        }
    }
    const double most = stage.channels == 1 ? 3.0 : 3.0 * std::cos(std::numbers::pi / 4.0);
    const float scale =
        stage.plainMono ? 1.0f / 3.0f : static_cast<float>(kHifiFullSwing / (tables.fullShare * most));
    for (int v = 0; v < 3; ++v)
        for (int c = 0; c < stage.channels; ++c) stage.gain[v][c] = place[v][c] * scale;
    if (stage.capacitor) {
        const double stepSeconds = 8.0 / chip.clock;
        const double timeConstant = kStLoadOhms * kStCapacitorFarads;
        stage.loadDecay = static_cast<float>(std::exp(-stepSeconds / timeConstant));
        for (int s = 0; s < kHifiLevelCount; ++s)
            stage.decay[s] =
                static_cast<float>(std::exp(-tables.conductance[s] * stepSeconds / timeConstant));
    }
    chip.stage = stage;
}
