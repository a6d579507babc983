// The emulator's hooks for the newer formats leave the classic sound alone
// and do what they promise: a level stream that holds a voice's own level
// renders as the register does in every voice mode; an envelope restart
// within a chunk renders as two chunks with the position reset between
// them; setChipClock at 2 MHz keeps the classic steps, at other clocks
// scales them; applyRegisters is applyFrame's register work.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/emulator/chip_fixture.h"

namespace {

// Voice A in each of the 8 modes (envelope bit, tone and noise in the mixer).
void setMode(ChipEmulator& chip, int mode) {
    RegisterBlock& regs = chip.registers;
    regs.voices[0].periodLow = 57;
    regs.voices[0].volume = (mode & 4) ? 0x10 : 11;
    regs.mixer = 0x3F & ~((mode & 2) ? 1 : 0) & ~((mode & 1) ? 8 : 0);
    regs.noisePeriod = 9;
    regs.envelopePeriodLow = 30;
    regs.envelopeShape = 10;
}

TEST(TimerHooks, LevelStreamOfTheRegistersOwnLevelRendersAsTheRegister) {
    for (int curve : {Logarithm, Linear}) {
        for (int mode = 0; mode < 8; ++mode) {
            auto plain = freshChip(16);
            auto streamed = freshChip(16);
            for (ChipEmulator* chip : {plain.get(), streamed.get()}) {
                setVolumeCurve(*chip, curve);
                setMode(*chip, mode);
            }
            const int32_t level = (mode & 4) ? -1 : kVolumeTables[curve][11] >> 8;
            std::vector<int32_t> stream(441, level);
            streamed->levelStreams[0] = stream.data();
            EXPECT_EQ(renderSamples(*plain, 441), renderSamples(*streamed, 441)) << curve << " " << mode;
            EXPECT_EQ(plain->registers.voices[0].phase, streamed->registers.voices[0].phase);
        }
    }
}

// A stream that switches between the level and 0 gives the register's
// output where it holds the level and 0 elsewhere (voice A alone).
TEST(TimerHooks, LevelStreamSwitchesPerSample) {
    auto plain = freshChip(8);
    auto streamed = freshChip(8);
    setMode(*plain, 2);
    setMode(*streamed, 2);
    std::vector<int32_t> stream(200);
    for (int i = 0; i < 200; ++i) stream[i] = (i / 7) % 2 ? 0 : kVolumeTables[Logarithm][11] >> 8;
    streamed->levelStreams[0] = stream.data();
    const std::vector<uint8_t> a = renderSamples(*plain, 200);
    const std::vector<uint8_t> b = renderSamples(*streamed, 200);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(b[i], (i / 7) % 2 ? 0 : a[i]) << i;
}

// A switched-off voice with a stream is silent, as without one.
TEST(TimerHooks, LevelStreamOnASwitchedOffVoiceIsSilent) {
    auto chip = freshChip(8);
    setMode(*chip, 7);
    setVoiceEnabled(*chip, 0, 0);
    std::vector<int32_t> stream(100, 255);
    chip->levelStreams[0] = stream.data();
    for (uint8_t sample : renderSamples(*chip, 100)) ASSERT_EQ(sample, 0);
}

TEST(TimerHooks, EnvelopeRestartsAsTwoChunks) {
    auto split = freshChip(8);
    auto restarted = freshChip(8);
    for (ChipEmulator* chip : {split.get(), restarted.get()}) setMode(*chip, 4);
    std::vector<uint8_t> expected = renderSamples(*split, 150);
    split->envelopePosition = 0;
    split->registers.envelopeShape = 8;
    const std::vector<uint8_t> tail = renderSamples(*split, 291);
    expected.insert(expected.end(), tail.begin(), tail.end());

    restarted->envelopeRestartCount = 1;
    restarted->envelopeRestarts[0] = 150;
    restarted->envelopeRestartShape = 8;
    EXPECT_EQ(renderSamples(*restarted, 441), expected);
    EXPECT_EQ(restarted->envelopePosition, split->envelopePosition);
    EXPECT_EQ(restarted->registers.envelopeShape, 8);
}

TEST(TimerHooks, ChipClock) {
    ChipEmulator chip;
    EXPECT_EQ(chip.toneStepBase, kToneStepBase);
    setChipClock(chip, 1000000);
    EXPECT_EQ(chip.noiseStepBase, kNoiseStepBase / 2);
    EXPECT_EQ(chip.envelopeStepBase, kEnvelopeStepBase / 2);
    EXPECT_EQ(chip.toneStepBase, kToneStepBase / 2);
    initialise(chip, 8);  // keeps the clock
    EXPECT_EQ(chip.noiseStepBase, kNoiseStepBase / 2);
    setChipClock(chip, kClassicChipClock);
    EXPECT_EQ(chip.toneStepBase, kToneStepBase);
    EXPECT_EQ(chip.noiseStepBase, kNoiseStepBase);
    EXPECT_EQ(chip.envelopeStepBase, kEnvelopeStepBase);
    // Half the clock, half the tone step (an octave down).
    setChipClock(chip, 1000000);
    EXPECT_EQ(toneStepAt(chip.toneStepBase, 100), toneStep(200));
}

TEST(TimerHooks, ApplyRegistersIsApplyFramesRegisterWork) {
    RegisterFrame frame = quietFrame();
    for (int r = 0; r < 14; ++r) frame.r[r] = static_cast<uint8_t>(r * 19 + 3);
    frame.r[10] = 0x85;
    for (SongFormat format : {SongFormat::Ym2, SongFormat::Ym3}) {
        SongFixture song({frame}, format);
        auto viaFrame = freshChip();
        auto viaRegisters = freshChip();
        applyFrame(*viaFrame, song.image);
        applyRegisters(*viaRegisters, frame.r, format);
        EXPECT_EQ(std::memcmp(&viaFrame->registers, &viaRegisters->registers, sizeof(RegisterBlock)), 0);
        EXPECT_EQ(viaRegisters->songPosition, 0);
    }
}

}  // namespace
