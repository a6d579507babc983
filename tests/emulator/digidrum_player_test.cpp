// Checks the DigiDrum player: steps from timer counts, starting a sample,
// levels at 8 and 4 bits, the end of a sample, pausing and restarting. The
// bank's sounds are the bank's own business: level checks play test bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/emulator/chip_fixture.h"
#include "emulator/digidrums.h"

namespace {

// A step is a 16.16 fixed-point count of sample bytes per output sample. Timer count 40 gives
// 614400 * 65536 / (22050 * 40) = 45652.29, cut to 45652, or about 0.7 byte.
TEST(DigiDrumPlayer, StepsFromTimerCounts) {
    EXPECT_EQ(digiDrumStep(1), 1826091u);
    EXPECT_EQ(digiDrumStep(2), 913045u);
    EXPECT_EQ(digiDrumStep(40), 45652u);
    EXPECT_EQ(digiDrumStep(255), 7161u);
    EXPECT_EQ(digiDrumStep(0), 0x80000000u);  // the infinite quotient's step
    // The float route agrees with the exact integer quotient for every count.
    for (int t = 1; t < 256; ++t) {
        // The product is about 40 billion and needs 64 bits. The loop starts at 1 because count 0
        // would divide by zero here.
        const uint64_t exact = (614400ull * 65536ull) / (22050ull * static_cast<uint64_t>(t));
        EXPECT_EQ(digiDrumStep(t), exact) << "timer count " << t;
    }
}

TEST(DigiDrumPlayer, StartTakesTheBankEntryAndLeavesTheToneAlone) {
    VoiceState voice{};
    // Nonzero tone values and a stale drum position show which fields the start writes and which
    // it must not touch.
    voice.periodLow = 12;
    voice.volume = 0x15;
    voice.phase = 99;
    voice.drumPosition = 5000;
    startDigiDrum(voice, 21, 40);
    EXPECT_EQ(voice.drumSample, digiDrumSample(21).bytes);
    EXPECT_EQ(voice.drumLength, 85);
    EXPECT_EQ(voice.drumStep, 45652u);
    EXPECT_EQ(voice.drumPosition, 0u);
    EXPECT_EQ(voice.drumActive, 1);
    EXPECT_EQ(voice.periodLow, 12);
    EXPECT_EQ(voice.volume, 0x15);
    EXPECT_EQ(voice.phase, 99u);
}

// The bank ends at number 39. A refused start must leave a drum that is already playing as it was,
// so each case first starts drum 3 and moves it forward.
TEST(DigiDrumPlayer, NumbersOutsideTheBankStartNothing) {
    for (int number : {40, 41, 127, -1}) {
        VoiceState voice{};
        startDigiDrum(voice, 3, 2);
        voice.drumPosition = 0x30000;
        startDigiDrum(voice, number, 40);
        EXPECT_EQ(voice.drumSample, digiDrumSample(3).bytes) << number;
        EXPECT_EQ(voice.drumStep, 913045u) << number;
        EXPECT_EQ(voice.drumPosition, 0x30000u) << number;
        EXPECT_EQ(voice.drumActive, 1) << number;
    }
}

// Plays the given bytes on voice C, one byte per output sample unless a step is given.
void playBytes(ChipEmulator& chip, const std::vector<uint8_t>& bytes, uint32_t step = 0x10000) {
    // The voice keeps only a pointer into the vector, so the caller's bytes must outlive every
    // render that plays them. Step 0x10000 is exactly one byte per output sample.
    VoiceState& c = chip.registers.voices[2];
    c.drumActive = 1;
    c.drumSample = bytes.data();
    c.drumLength = static_cast<int32_t>(bytes.size());
    c.drumPosition = 0;
    c.drumStep = step;
}

TEST(DigiDrumPlayer, LevelsAtEightAndFourBitsUnderEveryCurve) {
    const std::vector<uint8_t> bytes = {0x00, 0x0F, 0x1F, 0x7F, 0x80, 0xD0, 0xFF};
    const std::vector<int32_t> eightBit = {0x00, 0x0F, 0x1F, 0x7F, 0x80, 0xD0, 0xFF};
    // At 4 bits neighbouring bytes collapse to one level: 0x7F and 0x80 both give 101, and 0x0F is
    // already silent. The same numbers hold under each curve, so drum levels do not follow the
    // volume curve.
    const std::vector<int32_t> fourBit = {0, 0, 11, 101, 101, 255, 255};
    for (int curve : {Logarithm, Logarithm2, Linear}) {
        for (int width : {8, 4}) {
            auto chip = freshChip();
            setVolumeCurve(*chip, curve);
            setDrumWidth(*chip, width);
            playBytes(*chip, bytes);
            renderSamples(*chip, 7);
            const std::vector<int32_t> levels(chip->voiceBuffers[2], chip->voiceBuffers[2] + 7);
            EXPECT_EQ(levels, width == 8 ? eightBit : fourBit) << "curve " << curve << " width " << width;
        }
    }
}

// Sample 21 is 85 bytes: at timer count 40 it lasts 123 output samples.
TEST(DigiDrumPlayer, SampleEndingInsideAChunkIsFollowedByZerosThenTheTone) {
    // 122 steps of 45652 reach 5569544, just short of 85 * 65536 = 5570560, so sample index 122
    // still plays the last byte and the 123rd step passes the end.
    for (int width : {8, 4}) {
        auto chip = freshChip();
        setDrumWidth(*chip, width);
        setWaveform(*chip, InverseScie);
        VoiceState& c = chip->registers.voices[2];
        c.volume = 15;
        c.periodLow = 16;
        chip->registers.mixer = 0x3B;  // voice C tone: 255 at phase 0
        startDigiDrum(c, 21, 40);
        const std::vector<uint8_t> bytes(85, 0xE0);
        // Swapping the bytes after the start keeps the length and step of sample 21 but makes the
        // level constant, so the end is easy to locate.
        c.drumSample = bytes.data();
        renderSamples(*chip, 441);
        for (int i = 0; i < 441; ++i) {
            ASSERT_EQ(chip->voiceBuffers[2][i], i < 123 ? (width == 8 ? 0xE0 : 255) : 0) << "sample " << i;
        }
        EXPECT_EQ(c.drumPosition, 123u * 45652u);
        EXPECT_EQ(c.drumActive, 0);
        // The tone phase stands still for the whole chunk, including the zeros after the drum, so
        // the tone begins at phase 0 in the next render.
        EXPECT_EQ(c.phase, 0u);  // the tone waited
        renderSamples(*chip, 2);
        EXPECT_EQ(chip->voiceBuffers[2][0], 255);
        // The second sample reads the falling sawtooth at entry 0x5A: 256 - 90 = 166, and 166 *
        // 255 >> 8 = 165.
        EXPECT_EQ(chip->voiceBuffers[2][1], (256 - 0x5A) * 255 >> 8);
    }
}

// The active flag falls in the chunk whose last step reaches the end, even when no sample is left
// to fill. After 9 of 10 bytes the drum is still active; the next chunk plays the tenth, then
// zeros.
TEST(DigiDrumPlayer, DrumStaysActiveUntilTheChunkThatPassesItsEnd) {
    auto chip = freshChip();
    const std::vector<uint8_t> bytes(10, 200);
    playBytes(*chip, bytes);
    renderSamples(*chip, 10);
    EXPECT_EQ(chip->registers.voices[2].drumActive, 0);  // the 10th byte reached the end
    playBytes(*chip, bytes);
    renderSamples(*chip, 9);
    EXPECT_EQ(chip->registers.voices[2].drumActive, 1);
    renderSamples(*chip, 3);
    const std::vector<int32_t> levels(chip->voiceBuffers[2], chip->voiceBuffers[2] + 3);
    EXPECT_EQ(levels, (std::vector<int32_t>{200, 0, 0}));
    EXPECT_EQ(chip->registers.voices[2].drumActive, 0);
}

// Step 0x80000000 moves 32768 bytes at once, past the end of even the longest sample, so just the
// first byte sounds.
TEST(DigiDrumPlayer, TimerCountZeroPlaysOneByte) {
    auto chip = freshChip();
    VoiceState& c = chip->registers.voices[2];
    startDigiDrum(c, 9, 0);  // the longest sample
    // Must hold 4231 bytes, because the voice still has the length of sample 9.
    const std::vector<uint8_t> bytes(4231, 77);
    c.drumSample = bytes.data();
    renderSamples(*chip, 5);
    const std::vector<int32_t> levels(chip->voiceBuffers[2], chip->voiceBuffers[2] + 5);
    EXPECT_EQ(levels, (std::vector<int32_t>{77, 0, 0, 0, 0}));
    EXPECT_EQ(c.drumActive, 0);
}

// A voice that is off gives zeros without advancing its drum. Two bytes were played before the
// pause, so it resumes at the third, 30.
TEST(DigiDrumPlayer, SwitchedOffVoicePausesItsDrum) {
    auto chip = freshChip();
    const std::vector<uint8_t> bytes = {10, 20, 30, 40, 50, 60};
    playBytes(*chip, bytes);
    renderSamples(*chip, 2);
    setVoiceEnabled(*chip, 2, 0);
    renderSamples(*chip, 3);
    EXPECT_EQ(chip->voiceBuffers[2][0], 0);
    EXPECT_EQ(chip->voiceBuffers[2][2], 0);
    EXPECT_EQ(chip->registers.voices[2].drumPosition, 2u << 16);
    EXPECT_EQ(chip->registers.voices[2].drumActive, 1);
    setVoiceEnabled(*chip, 2, 1);
    renderSamples(*chip, 2);
    const std::vector<int32_t> levels(chip->voiceBuffers[2], chip->voiceBuffers[2] + 2);
    EXPECT_EQ(levels, (std::vector<int32_t>{30, 40}));
}

TEST(DigiDrumPlayer, StartingAgainRestartsAtTheFirstByteWithTheNewStep) {
    auto chip = freshChip();
    VoiceState& c = chip->registers.voices[2];
    startDigiDrum(c, 8, 40);
    // renderDigiDrum is called directly here, so the chunk length it works from is set by hand.
    chip->chunkLength = 441;
    renderDigiDrum(*chip, c, chip->voiceBuffers[2]);
    // This is about 307 bytes into a sample of 2108, so the second start interrupts a drum that is
    // still running.
    EXPECT_EQ(c.drumPosition, 441u * 45652u);
    startDigiDrum(c, 8, 255);
    EXPECT_EQ(c.drumPosition, 0u);
    EXPECT_EQ(c.drumStep, 7161u);
    EXPECT_EQ(c.drumActive, 1);
}

TEST(DigiDrumPlayer, WidthChangesLevelsButNotDuration) {
    std::vector<std::vector<int32_t>> runs;
    for (int width : {8, 4}) {
        auto chip = freshChip();
        setDrumWidth(*chip, width);
        // No byte is below 0x10: at 4 bits such a byte would become level 0 and look like the end
        // of the drum.
        const std::vector<uint8_t> bytes = {0x90, 0x30, 0x50, 0xF0, 0x10};
        playBytes(*chip, bytes, 0x8000);  // two output samples per byte
        renderSamples(*chip, 12);
        runs.emplace_back(chip->voiceBuffers[2], chip->voiceBuffers[2] + 12);
        EXPECT_EQ(chip->registers.voices[2].drumActive, 0);
    }
    EXPECT_NE(runs[0], runs[1]);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(runs[0][i] == 0, runs[1][i] == 0) << "sample " << i;
        // Five bytes at half a byte per sample last 10 samples, leaving the last two of the 12 at
        // zero.
        EXPECT_EQ(runs[0][i] == 0, i >= 10) << "sample " << i;
    }
}

}  // namespace
