// Checks the sample renderer: tone steps, each voice mode's arithmetic, the
// envelope phases, periods of 0, switched-off voices and the output mix.
#include <gtest/gtest.h>

#include <vector>

#include "tests/emulator/chip_fixture.h"
#include "emulator/sample_renderer.h"
#include "emulator/digidrums.h"

namespace {

TEST(SampleRenderer, ToneStepKeepsSinglePrecisionRoundingAndLow32Bits) {
    // The step is 0x5A0000000 divided by the period, rounded to a float's 24 significant bits and
    // cut to 32 bits. At period 7 the quotient 3451313005.7 becomes 3451312896, a multiple of 256,
    // so exact integer division would fail here. At period 5 the quotient 0x120000000 loses its
    // top bit and leaves 0x20000000. Period 0 gives 0, which holds the phase.
    const std::pair<int, uint32_t> checks[] = {{0, 0u},           {1, 0xA0000000u},  {5, 0x20000000u},
                                               {7, 3451312896u},  {13, 1858399360u}, {16, 0x5A000000u},
                                               {1000, 24159192u}, {4095, 5899680u}};
    for (auto [period, step] : checks) {
        EXPECT_EQ(toneStep(period), step) << "period " << period;
    }
}

// Known sources: waveform W = 70 (Scie at a frozen phase), noise N = 198
// (first noise entry, period 0), envelope E = 161 (shape 8 held at step 16),
// fixed level L = 101 (volume 13 on the Logarithm curve).
void setKnownSources(ChipEmulator& chip, int voice, int mode) {
    setWaveform(chip, Scie);
    // The upper 16 bits of the position are the envelope step and the lower 16 its fraction. With
    // an envelope period of 0 it stays at step 16.
    chip.envelopePosition = 16 << 16;
    chip.registers.envelopeShape = 8;
    VoiceState& v = chip.registers.voices[voice];
    // The top byte of the phase is the waveform index, so this selects entry 70.
    v.phase = 70u << 24;
    // Bit 4 of the volume hands the level to the envelope, which is mode bit 4. The low four bits
    // still hold 13, but modes 4 to 7 don't use it.
    v.volume = 13 | ((mode & 4) ? 0x10 : 0);
    // Mixer bits are active low: bits 0 to 2 switch tone and bits 3 to 5 noise for voices 0 to 2.
    // Starting from 0x3F keeps the other two voices without either.
    int mixer = 0x3F;
    if (mode & 2) mixer &= ~(1 << voice);
    if (mode & 1) mixer &= ~(8 << voice);
    chip.registers.mixer = mixer;
}

// Both forms of the renderer, checked row by row.
TEST(SampleRenderer, EachVoiceModeComputesItsRow) {
    // Each product is shifted down by 8 before the next, so the order of multiplication matters.
    // Mode 3: 70 * 198 >> 8 = 54, then 54 * 101 >> 8 = 21. Mode 7 takes the same 54 to 161 * 54 >>
    // 8 = 33.
    const int32_t expected[8] = {0, 78, 27, 21, 161, 124, 44, 33};
    for (auto form : {renderChunk, renderChunkPerMode}) {
        for (int voice = 0; voice < 3; ++voice) {
            for (int mode = 0; mode < 8; ++mode) {
                // A new chip for each case, so that no phase or position carries over from the
                // mode before.
                auto chip = freshChip();
                setKnownSources(*chip, voice, mode);
                renderSamples(*chip, 5, form);
                for (int i = 0; i < 5; ++i) {
                    EXPECT_EQ(chip->voiceBuffers[voice][i], expected[mode])
                        << "voice " << voice << " mode " << mode;
                }
            }
        }
    }
}

TEST(SampleRenderer, PhaseAdvancesOnlyInToneModesAndOnlyForEnabledVoices) {
    for (int mode = 0; mode < 8; ++mode) {
        auto chip = freshChip();
        setKnownSources(*chip, 1, mode);
        chip->registers.voices[1].periodLow = 16;
        renderSamples(*chip, 3);
        // The sum wraps at 32 bits as the phase does: 3 * 0x5A000000 leaves 0x0E000000, which
        // takes the phase from 0x46000000 to 0x54000000.
        const uint32_t moved = (mode & 2) ? 3u * 0x5A000000u : 0u;
        EXPECT_EQ(chip->registers.voices[1].phase, (70u << 24) + moved) << "mode " << mode;
    }
    // A switched-off voice is silent and its tone phase waits.
    auto chip = freshChip();
    setKnownSources(*chip, 1, 2);
    chip->registers.voices[1].periodLow = 16;
    setVoiceEnabled(*chip, 1, 0);
    renderSamples(*chip, 3);
    EXPECT_EQ(chip->voiceBuffers[1][0], 0);
    EXPECT_EQ(chip->registers.voices[1].phase, 70u << 24);
    setVoiceEnabled(*chip, 1, 1);
    renderSamples(*chip, 1);
    // A sample is read before the phase advances, so the first one after switching on still comes
    // from entry 70: 70 * 101 >> 8 = 27.
    EXPECT_EQ(chip->voiceBuffers[1][0], 27);
    EXPECT_EQ(chip->registers.voices[1].phase, (70u << 24) + 0x5A000000u);
}

TEST(SampleRenderer, ToneAtPeriodOneWrapsItsStep) {
    auto chip = freshChip();
    setWaveform(*chip, Scie);
    VoiceState& a = chip->registers.voices[0];
    a.periodLow = 1;
    a.volume = 15;
    // Bit 0 alone is clear: tone for voice A, no noise anywhere.
    chip->registers.mixer = 0x3E;
    renderSamples(*chip, 4);
    // Step 0xA0000000: waveform indices 0, 0xA0, 0x40, 0xE0, scaled by 255.
    const int32_t expected[4] = {0, 159, 63, 223};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(chip->voiceBuffers[0][i], expected[i]) << "sample " << i;
    }
}

TEST(SampleRenderer, PeriodsOfZeroHoldTheirGenerators) {
    auto chip = freshChip();
    setWaveform(*chip, InverseScie);
    VoiceState& a = chip->registers.voices[0];
    a.volume = 15;
    chip->registers.mixer = 0x36;  // voice A tone and noise; all periods 0
    // The noise phase also keeps its table index in the upper 16 bits, here entry 5. Non-zero
    // starting values show that the generators hold their place and aren't merely reset to 0.
    chip->noisePhase = 5u << 16;
    chip->envelopePosition = 0x00230000;
    renderSamples(*chip, 50);
    EXPECT_EQ(a.phase, 0u);
    EXPECT_EQ(chip->noisePhase, 5u << 16);
    EXPECT_EQ(chip->envelopePosition, 0x00230000u);
    EXPECT_EQ(chip->noiseStep, 0u);
    EXPECT_EQ(chip->envelopeStep, 0u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(chip->noiseBuffer[i], 251);      // noise entry 5
        EXPECT_EQ(chip->envelopeBuffer[i], 101);   // shape 0, step 35
        // 256 * 251 >> 8 = 251, then 251 * 255 >> 8 = 250.
        EXPECT_EQ(chip->voiceBuffers[0][i], 250);  // W 256, N 251, L 255
    }
}

TEST(SampleRenderer, NoiseStandsStillWhileEveryVoiceHasItOff) {
    auto chip = freshChip();
    chip->registers.noisePeriod = 1;
    // Bits 3 to 5 are set, so no voice takes noise. The step must then be 0 although the noise
    // period is 1.
    chip->registers.mixer = 0x38;
    renderSamples(*chip, 10);
    EXPECT_EQ(chip->noisePhase, 0u);
    EXPECT_EQ(chip->noiseStep, 0u);
    // One voice's noise bit is enough, even with that voice switched off.
    setVoiceEnabled(*chip, 2, 0);
    // Clearing bit 5 gives noise to voice 2, the one just switched off.
    chip->registers.mixer = 0x18;
    renderSamples(*chip, 10);
    EXPECT_EQ(chip->noiseStep, 0x5A000u);
    EXPECT_EQ(chip->noisePhase, 10u * 0x5A000u);
}

// Each chunk of 256 samples at one envelope step per sample is one phase.
std::vector<int32_t> envelopeChunk(ChipEmulator& chip) {
    renderSamples(chip, 256);
    return std::vector<int32_t>(chip.envelopeBuffer, chip.envelopeBuffer + 256);
}

TEST(SampleRenderer, EnvelopePlaysPhasesZeroAndOneOnceThenAlternatesTwoAndThree) {
    auto chip = freshChip();
    chip->registers.envelopePeriodLow = 90;  // step 0x10000
    chip->registers.envelopeShape = 10;
    // Each shape has 1024 table entries, four phases of 256. Phases 0 and 1 serve as the expected
    // curves for the later ones too.
    const int32_t* table = &chip->envelopeTable[10 * 1024];
    const std::vector<int32_t> falling(table, table + 256);
    const std::vector<int32_t> rising(table + 256, table + 512);
    for (int phase = 0; phase < 7; ++phase) {
        EXPECT_EQ(envelopeChunk(*chip), phase % 2 == 0 ? falling : rising) << "phase " << phase;
    }
    // After phase 3 the position goes back to phase 2, so seven chunks play phases 0, 1, 2, 3, 2,
    // 3, 2 and end at the start of phase 3.
    EXPECT_EQ(chip->envelopePosition, 0x03000000u);

    // Without this reset shape 0 would start in phase 3 and its single fall would never be heard.
    chip->envelopePosition = 0;
    chip->registers.envelopeShape = 0;
    EXPECT_EQ(envelopeChunk(*chip), falling);
    for (int phase = 1; phase < 6; ++phase) {
        EXPECT_EQ(envelopeChunk(*chip), std::vector<int32_t>(256, 0)) << "phase " << phase;
    }
}

TEST(SampleRenderer, EnvelopeWrapKeepsTheOffsetWithinThePhase) {
    auto chip = freshChip();
    chip->registers.envelopePeriodLow = 1;  // step 0x5A0000
    chip->registers.envelopeShape = 14;
    chip->envelopePosition = 0x03FF0000;
    renderSamples(*chip, 1);
    // 0x03FF0000 + 0x5A0000 = 0x04590000, past the end of phase 3. Taking off two phases,
    // 0x02000000, leaves 0x02590000, with the 0x59 steps of overshoot kept.
    EXPECT_EQ(chip->envelopePosition, 0x02590000u);
}

TEST(SampleRenderer, SilentChipGivesTheLowestSample) {
    for (int width : {8, 16}) {
        auto chip = freshChip(width);
        const std::vector<uint8_t> out = renderSamples(*chip, 441);
        for (size_t i = 0; i < out.size(); i += width / 8) {
            if (width == 8) {
                ASSERT_EQ(out[i], 0);
            } else {
                ASSERT_EQ(static_cast<int16_t>(out[i] | (out[i + 1] << 8)), -32768);
            }
        }
    }
}

TEST(SampleRenderer, ThreeLoudestVoicesGiveTheTopSample) {
    for (int width : {8, 16}) {
        auto chip = freshChip(width);
        setWaveform(*chip, InverseScie);  // entry 256 at phase 0
        chip->registers.mixer = 0x38;
        // Each voice gives 256 * 255 >> 8 = 255, so the mix looks up entry 765 of the conversion
        // table. The periods are 0, which keeps all three at waveform entry 0.
        for (VoiceState& voice : chip->registers.voices) voice.volume = 15;
        const std::vector<uint8_t> out = renderSamples(*chip, 3);
        // The renderer leaves the cursor just past its last byte: 3 bytes on at 8 bits, 6 at 16.
        EXPECT_EQ(chip->outputCursor, out.data() + out.size());
        if (width == 8) {
            EXPECT_EQ(out, std::vector<uint8_t>(3, 255));
        } else {
            EXPECT_EQ(out,
                      (std::vector<uint8_t>{0x00, 0x7F, 0x00, 0x7F, 0x00, 0x7F}));  // 32512 little-endian
        }
    }
}

TEST(SampleRenderer, FixedLevelsFollowTheSelectedCurve) {
    const std::pair<int, int32_t> curves[] = {{Logarithm, 47}, {Logarithm2, 63}, {Linear, 176}};
    for (auto [curve, level] : curves) {
        auto chip = freshChip();
        setVolumeCurve(*chip, curve);
        setWaveform(*chip, InverseScie);
        chip->registers.voices[0].volume = 11;
        chip->registers.mixer = 0x3E;
        renderSamples(*chip, 1);
        EXPECT_EQ(chip->voiceBuffers[0][0], level) << "curve " << curve;  // W 256 leaves L
    }
}

}  // namespace

namespace {

// A small fixed sequence of pseudo-random numbers for register states.
struct Dice {
    uint32_t state;
    int roll(int sides) {
        // Unsigned arithmetic wraps at 32 bits, which is the generator's modulus. The low bits of
        // such a sequence repeat after short cycles, so the result is taken from bit 8 upwards.
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(sides));
    }
};

// Sets the same random registers and settings on a chip; the drum starts
// take real bank entries so that the drums' ends fall anywhere.
void shuffleState(ChipEmulator& chip, Dice dice) {
    RegisterBlock& regs = chip.registers;
    for (int v = 0; v < 3; ++v) {
        VoiceState& voice = regs.voices[v];
        // A quarter of the rolls pick a period of 0 to 2, to reach the held phase and the wrapping
        // step often. The rest cover the full 12 bits, split below into a low byte and a high
        // nibble.
        const int period = dice.roll(4) == 0 ? dice.roll(3) : dice.roll(4096);
        voice.periodLow = period & 0xFF;
        voice.periodHigh = period >> 8;
        voice.volume = dice.roll(32);
        setVoiceEnabled(chip, v, dice.roll(5) != 0);
        if (dice.roll(6) == 0) startDigiDrum(voice, dice.roll(kDigiDrumCount), dice.roll(256));
    }
    regs.noisePeriod = dice.roll(32);
    // One time in three the noise bits are all forced on, which means noise off for every voice,
    // so that the standing noise generator is covered as well.
    regs.mixer = dice.roll(3) == 0 ? 0x38 | dice.roll(256) : dice.roll(256);
    regs.envelopePeriodLow = dice.roll(256);
    // A high byte of 0 two times in three keeps the envelope period short, so the position moves
    // through its phases quickly.
    regs.envelopePeriodHigh = dice.roll(3) == 0 ? dice.roll(256) : 0;
    regs.envelopeShape = dice.roll(16);
    // Otherwise the position runs on from the earlier chunks, under what may be a new shape.
    if (dice.roll(4) == 0) chip.envelopePosition = 0;
    setWaveform(chip, dice.roll(kWaveformCount));
    setVolumeCurve(chip, dice.roll(3));
    setDrumWidth(chip, dice.roll(2) == 0 ? 4 : 8);
}

void expectSameChip(const ChipEmulator& a, const ChipEmulator& b, int chunk) {
    for (int v = 0; v < 3; ++v) {
        const VoiceState& x = a.registers.voices[v];
        const VoiceState& y = b.registers.voices[v];
        EXPECT_EQ(x.phase, y.phase) << "chunk " << chunk << " voice " << v;
        EXPECT_EQ(x.drumActive, y.drumActive) << "chunk " << chunk << " voice " << v;
        EXPECT_EQ(x.drumPosition, y.drumPosition) << "chunk " << chunk << " voice " << v;
        // Entries past chunkLength don't belong to this chunk and aren't compared.
        for (int i = 0; i < a.chunkLength; ++i) {
            ASSERT_EQ(a.voiceBuffers[v][i], b.voiceBuffers[v][i])
                << "chunk " << chunk << " voice " << v << " sample " << i;
        }
    }
    EXPECT_EQ(a.noisePhase, b.noisePhase) << "chunk " << chunk;
    EXPECT_EQ(a.envelopePosition, b.envelopePosition) << "chunk " << chunk;
}

TEST(SampleRenderer, PlaybackFormMatchesThePerModeForm) {
    for (int width : {8, 16}) {
        auto fast = freshChip(width);
        auto reference = freshChip(width);
        Dice dice{static_cast<uint32_t>(width)};
        for (int chunk = 0; chunk < 600; ++chunk) {
            // The two chunks after each shuffle run on with the same registers, so phases, drums
            // and the envelope must also agree across chunk borders.
            if (chunk % 3 == 0) {
                // Both shuffles get their own copy of the same seed and so draw identical values.
                // The chips stay comparable only while they receive the same changes.
                const uint32_t seed = dice.state;
                shuffleState(*fast, Dice{seed});
                shuffleState(*reference, Dice{seed});
                // The shuffles used copies, so dice itself hasn't moved. This roll advances it,
                // and its result isn't needed.
                dice.roll(2);
            }
            const int n = 1 + dice.roll(kSamplesPerFrame);
            // Two bytes per sample is enough for either width. At 8 bits the second half stays
            // zero in both vectors, so they can be compared whole.
            std::vector<uint8_t> fastOut(2 * n), referenceOut(2 * n);
            fast->chunkLength = reference->chunkLength = n;
            fast->outputCursor = fastOut.data();
            reference->outputCursor = referenceOut.data();
            renderChunk(*fast);
            renderChunkPerMode(*reference);
            ASSERT_EQ(fastOut, referenceOut) << "chunk " << chunk << " width " << width;
            EXPECT_EQ(fast->outputCursor - fastOut.data(), reference->outputCursor - referenceOut.data());
            expectSameChip(*fast, *reference, chunk);
        }
    }
}

}  // namespace
