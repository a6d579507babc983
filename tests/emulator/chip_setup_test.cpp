// Checks the tables that initialise builds against their known values, and
// how initialise and the setters map their arguments.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "tests/emulator/chip_fixture.h"

namespace {

int64_t sum(const int32_t* first, int count) {
    // The int64_t start value sets the accumulator's type, so the additions are done in 64 bits
    // and not in the table's 32.
    return std::accumulate(first, first + count, int64_t{0});
}

// The second initialise carries the random sequence on instead of restarting it: its table begins
// 41, 10, 130 where the first began 198, 126, 129. A change that draws one random number more or
// less shows up in the sums.
TEST(ChipSetup, NoiseTableFollowsTheFixedRandomSequenceAcrossInitialisations) {
    auto chip = freshChip();
    // Copied out, since the second initialise rebuilds the table in place.
    const std::vector<int32_t> first(chip->noiseTable, chip->noiseTable + 8);
    EXPECT_EQ(first, (std::vector<int32_t>{198, 126, 129, 107, 75, 251, 226, 251}));
    EXPECT_EQ(sum(chip->noiseTable, kNoiseTableLength), 2088768);
    EXPECT_EQ(chip->noisePhase, 0u);

    // Moved off zero so that the last check can tell a reset phase from an untouched one.
    chip->noisePhase = 1234;
    initialise(*chip, 8);
    const std::vector<int32_t> second(chip->noiseTable, chip->noiseTable + 4);
    EXPECT_EQ(second, (std::vector<int32_t>{41, 10, 130, 61}));
    EXPECT_EQ(sum(chip->noiseTable, kNoiseTableLength), 2100400);
    EXPECT_EQ(chip->noisePhase, 0u);
}

TEST(ChipSetup, SineTableHasItsRoundedValues) {
    auto chip = freshChip();
    const int32_t* sine = chip->waveTables[Sinus];
    const std::pair<int, int32_t> checks[] = {{0, 128},  {32, 217}, {64, 254}, {96, 217}, {128, 127},
                                              {160, 38}, {192, 1},  {224, 38}, {255, 124}};
    for (auto [index, value] : checks) {
        EXPECT_EQ(sine[index], value) << "entry " << index;
    }
    // Each equality is checked in both directions, so the peak 254 must fill entries 59 to 69 and
    // the trough 1 entries 187 to 197, and neither may appear elsewhere.
    for (int i = 0; i < kWaveTableLength; ++i) {
        EXPECT_EQ(sine[i] == 254, i >= 59 && i <= 69) << "entry " << i;
        EXPECT_EQ(sine[i] == 1, i >= 187 && i <= 197) << "entry " << i;
        EXPECT_TRUE(sine[i] >= 1 && sine[i] <= 254) << "entry " << i;
    }
    // 32640 / 256 = 127.5, the midpoint of 1 and 254, so the rounded wave has no offset of its
    // own.
    EXPECT_EQ(sum(sine, kWaveTableLength), 32640);
}

TEST(ChipSetup, OtherWaveTables) {
    auto chip = freshChip();
    // A reference to the whole two-dimensional array, so changing either dimension stops the test
    // from compiling.
    const int32_t(&w)[kWaveformCount][kWaveTableLength] = chip->waveTables;
    EXPECT_EQ(w[Square][127], 0);
    EXPECT_EQ(w[Square][128], 255);
    EXPECT_EQ(w[Triangular][127], 254);
    EXPECT_EQ(w[Triangular][128], 255);
    EXPECT_EQ(w[Triangular][255], 1);
    EXPECT_EQ(w[Scie][200], 200);
    // The falling sawtooth runs from 256 down to 1, not 255 to 0; the first entry does not fit in
    // a byte.
    EXPECT_EQ(w[InverseScie][0], 256);
    EXPECT_EQ(w[InverseScie][255], 1);
}

// Run lengths of one phase: {level, count} in order.
std::vector<std::pair<int32_t, int>> runsOf(const int32_t* entries) {
    std::vector<std::pair<int32_t, int>> runs;
    for (int k = 0; k < 256; ++k) {
        // A new run starts with count 0 because the increment below also counts the entry that
        // opened it.
        if (runs.empty() || runs.back().first != entries[k]) {
            runs.push_back({entries[k], 0});
        }
        ++runs.back().second;
    }
    return runs;
}

TEST(ChipSetup, EnvelopeTablePhasesComeFromTheLogarithmTable) {
    auto chip = freshChip();
    // With Linear selected before the rebuild, a table made from the current curve would miss the
    // logarithmic levels expected below.
    setVolumeCurve(*chip, Linear);
    initialise(*chip, 8);
    EXPECT_EQ(sum(chip->envelopeTable, kEnvelopeTableLength), 720078);

    // Rising is not falling reversed: it holds 33 zeros and 15 entries of 255, against 32 and 16.
    // Both lists add up to the 256 entries of a phase.
    const std::vector<std::pair<int32_t, int>> rising = {{0, 33},  {2, 32},   {4, 16},   {6, 16},  {8, 16},
                                                         {11, 16}, {17, 16},  {23, 16},  {34, 16}, {47, 16},
                                                         {70, 16}, {101, 16}, {161, 16}, {255, 15}};
    const std::vector<std::pair<int32_t, int>> falling = {{255, 16}, {161, 16}, {101, 16}, {70, 16}, {47, 16},
                                                          {34, 16},  {23, 16},  {17, 16},  {11, 16}, {8, 16},
                                                          {6, 16},   {4, 16},   {2, 32},   {0, 32}};
    const std::vector<std::pair<int32_t, int>> loud = {{255, 256}};
    const std::vector<std::pair<int32_t, int>> silent = {{0, 256}};
    // Each shape owns 1024 entries, four phases of 256. Shape 10 alternates falling and rising
    // through all four.
    const int32_t* shape10 = &chip->envelopeTable[10 * 1024];
    EXPECT_EQ(runsOf(shape10 + 0), falling);
    EXPECT_EQ(runsOf(shape10 + 256), rising);
    EXPECT_EQ(runsOf(shape10 + 512), falling);
    EXPECT_EQ(runsOf(shape10 + 768), rising);
    // Shape 13 rises once and then stays loud, while shape 2 falls and has gone silent by its last
    // phase.
    const int32_t* shape13 = &chip->envelopeTable[13 * 1024];
    EXPECT_EQ(runsOf(shape13 + 0), rising);
    EXPECT_EQ(runsOf(shape13 + 256), loud);
    const int32_t* shape2 = &chip->envelopeTable[2 * 1024];
    EXPECT_EQ(runsOf(shape2 + 0), falling);
    EXPECT_EQ(runsOf(shape2 + 768), silent);
    EXPECT_EQ(chip->envelopePosition, 0u);
}

// The expected 8-bit entries equal index / 3 rounded down: 5 gives 1 and 767 gives 255. The 16-bit
// ones equal that quotient times 256 minus 32768, so 384 gives 128 * 256 - 32768 = 0 and 767 gives
// 32512. Neighbouring indexes therefore share a value in threes.
TEST(ChipSetup, ConversionTableInBothWidths) {
    auto chip = freshChip(12);  // an unknown width behaves as 8
    EXPECT_EQ(chip->outputWidth, 8);
    EXPECT_EQ(chip->conversionTable.as8[0], 0);
    EXPECT_EQ(chip->conversionTable.as8[5], 1);
    EXPECT_EQ(chip->conversionTable.as8[767], 255);

    initialise(*chip, 16);
    EXPECT_EQ(chip->outputWidth, 16);
    const std::pair<int, int16_t> checks[] = {{0, -32768}, {1, -32768},  {2, -32768},  {384, 0},    {385, 0},
                                              {386, 0},    {765, 32512}, {766, 32512}, {767, 32512}};
    for (auto [index, value] : checks) {
        EXPECT_EQ(chip->conversionTable.as16[index], value) << "entry " << index;
    }
}

// Everything is moved off its initial value first, so the checks separate what initialise resets
// from what it must keep.
TEST(ChipSetup, InitialiseClearsRegistersAndSwitchesEveryVoiceOn) {
    auto chip = freshChip();
    chip->registers.voices[2].phase = 77;
    chip->registers.voices[2].drumActive = 1;
    chip->registers.mixer = 0x3F;
    chip->songPosition = 140;
    chip->frameSampleCount = 100;
    setVoiceEnabled(*chip, 1, 0);
    setDrumWidth(*chip, 4);
    initialise(*chip, 8);
    EXPECT_EQ(chip->registers.voices[1].enabled, 1);
    EXPECT_EQ(chip->registers.voices[2].phase, 0u);
    EXPECT_EQ(chip->registers.voices[2].drumActive, 0);
    EXPECT_EQ(chip->registers.mixer, 0);
    // Left alone: the song position, the frame count and the settings.
    EXPECT_EQ(chip->songPosition, 140);
    EXPECT_EQ(chip->frameSampleCount, 100);
    EXPECT_EQ(chip->drumWidth, 4);
}

// The setters treat bad arguments differently: an unknown waveform selects Square, an unknown
// curve keeps the current one, a drum width of 0 becomes 8, and a voice number outside 0 to 2 is
// ignored.
TEST(ChipSetup, SettersMapOutOfRangeArguments) {
    auto chip = freshChip();
    setWaveform(*chip, Triangular);
    EXPECT_EQ(chip->waveTable, chip->waveTables[Triangular]);
    setWaveform(*chip, 7);
    EXPECT_EQ(chip->waveformIndex, Square);
    EXPECT_EQ(chip->waveTable, chip->waveTables[Square]);
    initialise(*chip, 8);
    EXPECT_EQ(chip->waveTable, chip->waveTables[Square]);

    setWaveform(*chip, InverseScie);
    initialise(*chip, 8);  // keeps the held waveform
    EXPECT_EQ(chip->waveTable, chip->waveTables[InverseScie]);

    // Logarithm2 is not the default curve, so falling back to the default would not pass for
    // keeping the current one.
    setVolumeCurve(*chip, Logarithm2);
    setVolumeCurve(*chip, 5);
    EXPECT_EQ(chip->volumeTable, kVolumeTables[Logarithm2]);
    setVolumeCurve(*chip, -1);
    EXPECT_EQ(chip->volumeTable, kVolumeTables[Logarithm2]);

    setDrumWidth(*chip, 4);
    EXPECT_EQ(chip->drumWidth, 4);
    setDrumWidth(*chip, 0);
    EXPECT_EQ(chip->drumWidth, 8);

    setVoiceEnabled(*chip, 3, 0);
    setVoiceEnabled(*chip, -1, 0);
    for (const VoiceState& voice : chip->registers.voices) {
        EXPECT_EQ(voice.enabled, 1);
    }
    setVoiceEnabled(*chip, 2, 5);  // stored as given; nonzero is on
    EXPECT_EQ(chip->registers.voices[2].enabled, 5);
}

TEST(ChipSetup, DefaultsBeforeInitialise) {
    // Built without freshChip, whose initialise would already have drawn from the random sequence
    // and moved randomState off 1.
    auto chip = std::make_unique<ChipEmulator>();
    EXPECT_EQ(chip->volumeTable, kVolumeTables[Logarithm]);
    EXPECT_EQ(chip->waveformIndex, Square);
    EXPECT_EQ(chip->drumWidth, 8);
    EXPECT_EQ(chip->randomState, 1u);
}

}  // namespace
