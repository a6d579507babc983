// Checks the frame interpreter: how render cuts requests into chunks and
// applies frames, the YM2 and YM3 register rules, looping, the position in
// seconds and seeking, and that call sizes do not change the sound.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/emulator/chip_fixture.h"
#include "emulator/frame_interpreter.h"
#include "emulator/digidrums.h"

namespace {

std::vector<RegisterFrame> numberedFrames(int count) {
    std::vector<RegisterFrame> frames(count, quietFrame());
    // Register 0 ends up in the first voice's periodLow, so that field tells which frame was
    // applied last: 1 for frame 0, 2 for frame 1.
    for (int i = 0; i < count; ++i) frames[i].r[0] = static_cast<uint8_t>(i + 1);
    return frames;
}

// A frame is applied when its 441st sample has been rendered, not when the first is asked for. The
// song position is a byte offset that grows by 14 a frame, and the sample count carries over
// between calls.
TEST(FrameInterpreter, RenderCountsAcrossCalls) {
    SongFixture song(numberedFrames(3), SongFormat::Ym3);
    auto chip = freshChip();
    std::vector<uint8_t> out(8192, 0xAA);

    // A request for zero samples must neither write to the buffer nor apply a frame.
    render(*chip, song.image, out.data(), 0);
    EXPECT_EQ(out[0], 0xAA);
    EXPECT_EQ(chip->frameSampleCount, 0);
    EXPECT_EQ(chip->songPosition, 0);

    render(*chip, song.image, out.data(), 441);
    EXPECT_EQ(chip->frameSampleCount, 0);
    EXPECT_EQ(chip->songPosition, 14);
    EXPECT_EQ(chip->registers.voices[0].periodLow, 1);

    render(*chip, song.image, out.data(), 440);
    EXPECT_EQ(chip->frameSampleCount, 440);
    EXPECT_EQ(chip->songPosition, 14);
    render(*chip, song.image, out.data(), 1);
    EXPECT_EQ(chip->frameSampleCount, 0);
    EXPECT_EQ(chip->songPosition, 28);
    EXPECT_EQ(chip->registers.voices[0].periodLow, 2);

    // 8192 samples: 18 whole frames and 254 samples of the next.
    out.assign(8193, 0xAA);
    // 18 * 441 = 7938, and 8192 - 7938 = 254. Eighteen frames are six rounds of this three-frame
    // song, so the position comes back to 28. The extra byte in the buffer catches a write past
    // the request.
    render(*chip, song.image, out.data(), 8192);
    EXPECT_EQ(chip->frameSampleCount, 254);
    EXPECT_EQ(chip->songPosition, 28);  // frames 2, 0, 1, ... 1 applied
    EXPECT_EQ(out[8191], 0);
    EXPECT_EQ(out[8192], 0xAA);
}

// A negative count must not be subtracted from the frame's progress: after 100 samples, 341 more
// still complete the frame at 441.
TEST(FrameInterpreter, NegativeCountRendersNothingAndKeepsTheFramePhase) {
    SongFixture song(numberedFrames(3), SongFormat::Ym3);
    auto chip = freshChip();
    std::vector<uint8_t> out(2048, 0xAA);
    render(*chip, song.image, out.data(), 100);
    render(*chip, song.image, out.data(), -2000);
    EXPECT_EQ(chip->frameSampleCount, 100);
    // The next chunk still stops at the frame boundary.
    render(*chip, song.image, out.data(), 341);
    EXPECT_EQ(chip->frameSampleCount, 0);
    EXPECT_EQ(chip->songPosition, 14);
}

TEST(FrameInterpreter, SixteenBitRenderWritesTwoBytesPerSample) {
    SongFixture song(numberedFrames(2), SongFormat::Ym3);
    auto chip = freshChip(16);
    std::vector<uint8_t> out(2 * 500 + 1, 0xAA);
    render(*chip, song.image, out.data(), 500);
    // Sample 499, the last, occupies bytes 998 and 999, low byte first: 0x8000 is the 16-bit
    // silence level.
    EXPECT_EQ(out[998], 0x00);
    EXPECT_EQ(out[999], 0x80);  // -32768
    EXPECT_EQ(out[1000], 0xAA);
}

TEST(FrameInterpreter, CommonRegistersAreMasked) {
    RegisterFrame frame{};
    for (uint8_t& r : frame.r) r = 0xFF;
    // Bit 7 of R10 stays clear because in YM2 it would start a drum, which also changes the mixer.
    frame.r[10] = 0x7F;
    for (SongFormat format : {SongFormat::Ym2, SongFormat::Ym3}) {
        SongFixture song({frame}, format);
        auto chip = freshChip();
        applyFrame(*chip, song.image);
        const RegisterBlock& regs = chip->registers;
        for (const VoiceState& voice : regs.voices) {
            EXPECT_EQ(voice.periodLow, 255);
            // The high period keeps 4 bits, the noise period and volumes keep 5, and the mixer is
            // stored whole.
            EXPECT_EQ(voice.periodHigh, 15);
        }
        EXPECT_EQ(regs.noisePeriod, 31);
        EXPECT_EQ(regs.mixer, 0xFF);
        EXPECT_EQ(regs.voices[0].volume, 31);
        EXPECT_EQ(regs.voices[1].volume, 31);
        EXPECT_EQ(regs.voices[2].volume, 31);
    }
}

// A chip whose envelope has been moved, to see what a frame leaves alone.
std::unique_ptr<ChipEmulator> chipWithEnvelope() {
    auto chip = freshChip();
    chip->registers.envelopePeriodLow = 3;
    chip->registers.envelopePeriodHigh = 4;
    chip->registers.envelopeShape = 8;
    // Away from zero, so a restarted envelope can be told from one that was left alone.
    chip->envelopePosition = 0x01020000;
    return chip;
}

// In YM2 the value 0xFF in R13 skips the envelope altogether. With any of the other values tried
// the period comes from R11 alone, the high part becomes 0 whatever R12 holds, the shape is fixed
// at 10 and the envelope restarts.
TEST(FrameInterpreter, Ym2EnvelopeRules) {
    RegisterFrame frame = quietFrame();
    frame.r[11] = 0x21;
    frame.r[12] = 0x77;
    {
        SongFixture song({frame}, SongFormat::Ym2);
        auto chip = chipWithEnvelope();
        applyFrame(*chip, song.image);  // R13 = 0xFF: envelope untouched
        EXPECT_EQ(chip->registers.envelopePeriodLow, 3);
        EXPECT_EQ(chip->registers.envelopePeriodHigh, 4);
        EXPECT_EQ(chip->registers.envelopeShape, 8);
        EXPECT_EQ(chip->envelopePosition, 0x01020000u);
    }
    for (uint8_t r13 : {0x00, 0x0E, 0xFE}) {
        frame.r[13] = r13;
        SongFixture song({frame}, SongFormat::Ym2);
        auto chip = chipWithEnvelope();
        applyFrame(*chip, song.image);
        EXPECT_EQ(chip->registers.envelopePeriodLow, 0x21);
        EXPECT_EQ(chip->registers.envelopePeriodHigh, 0);
        EXPECT_EQ(chip->registers.envelopeShape, 10);
        EXPECT_EQ(chip->envelopePosition, 0u);
    }
}

// YM3 takes both period registers even when R13 is 0xFF; that value protects just the shape and
// position. Otherwise the low four bits select the shape, so 0x1E gives 14, and the envelope
// restarts.
TEST(FrameInterpreter, Ym3EnvelopeRules) {
    RegisterFrame frame = quietFrame();
    frame.r[11] = 0x21;
    frame.r[12] = 0x07;
    const std::pair<uint8_t, int> cases[] = {{0xFF, 8}, {0x0E, 14}, {0x1E, 14}, {0x00, 0}};
    for (auto [r13, shape] : cases) {
        frame.r[13] = r13;
        SongFixture song({frame}, SongFormat::Ym3);
        auto chip = chipWithEnvelope();
        applyFrame(*chip, song.image);
        EXPECT_EQ(chip->registers.envelopePeriodLow, 0x21) << int(r13);
        EXPECT_EQ(chip->registers.envelopePeriodHigh, 0x07) << int(r13);
        EXPECT_EQ(chip->registers.envelopeShape, shape) << int(r13);
        EXPECT_EQ(chip->envelopePosition, r13 == 0xFF ? 0x01020000u : 0u) << int(r13);
    }
}

// In YM2, 0x85 in R10 means start drum 5: the low bits are also stored as volume 5, and R12 is the
// timer count. The mixer gains 0x24, which turns off tone and noise of voice C. YM3 reads the same
// byte as a plain volume.
TEST(FrameInterpreter, DrumTriggerStartsOnlyInYm2) {
    RegisterFrame frame = quietFrame();
    frame.r[7] = 0x09;
    frame.r[10] = 0x85;
    frame.r[12] = 40;
    {
        SongFixture song({frame}, SongFormat::Ym2);
        auto chip = freshChip();
        applyFrame(*chip, song.image);
        const VoiceState& c = chip->registers.voices[2];
        EXPECT_EQ(c.volume, 0x05);
        EXPECT_EQ(chip->registers.mixer, 0x09 | 0x24);
        EXPECT_EQ(c.drumActive, 1);
        EXPECT_EQ(c.drumSample, digiDrumSample(5).bytes);
        EXPECT_EQ(c.drumStep, 45652u);
    }
    {
        SongFixture song({frame}, SongFormat::Ym3);
        auto chip = freshChip();
        applyFrame(*chip, song.image);
        EXPECT_EQ(chip->registers.voices[2].volume, 0x05);
        EXPECT_EQ(chip->registers.mixer, 0x09);
        EXPECT_EQ(chip->registers.voices[2].drumActive, 0);
    }
}

TEST(FrameInterpreter, Ym2DrumNumberOutsideTheBankLeavesTheVoicePlaying) {
    RegisterFrame start = quietFrame();
    start.r[10] = 0x80 | 9;
    start.r[12] = 255;
    RegisterFrame outside = start;
    // Number 100 is past the 40 samples of the bank. R12 differs from the first frame too, so a
    // step taken from the refused trigger would show.
    outside.r[10] = 0x80 | 100;
    outside.r[12] = 1;
    SongFixture song({start, outside}, SongFormat::Ym2);
    auto chip = freshChip();
    applyFrame(*chip, song.image);
    // Moved forward by hand, as if some of the drum had been played, to reveal an unwanted
    // restart.
    chip->registers.voices[2].drumPosition = 0x50000;
    applyFrame(*chip, song.image);
    const VoiceState& c = chip->registers.voices[2];
    EXPECT_EQ(c.drumSample, digiDrumSample(9).bytes);
    EXPECT_EQ(c.drumStep, 7161u);
    EXPECT_EQ(c.drumPosition, 0x50000u);
    EXPECT_EQ(c.drumActive, 1);
    // The frame still counts as applied although its drum was refused.
    EXPECT_EQ(chip->songPosition, 28);
}

TEST(FrameInterpreter, SongLoopsToFrameZeroWithoutAGap) {
    SongFixture song(numberedFrames(4), SongFormat::Ym3);
    auto chip = freshChip();
    for (int i = 0; i < 4; ++i) applyFrame(*chip, song.image);
    // After the fourth frame the position rests at the end of the data, 4 * 14 = 56. The wrap
    // happens at the next applyFrame, which plays frame 0 and leaves 14.
    EXPECT_EQ(chip->songPosition, 56);
    EXPECT_EQ(chip->registers.voices[0].periodLow, 4);
    applyFrame(*chip, song.image);
    EXPECT_EQ(chip->songPosition, 14);
    EXPECT_EQ(chip->registers.voices[0].periodLow, 1);
    // A negative position is treated like one past the end and starts over at frame 0.
    chip->songPosition = -14;
    applyFrame(*chip, song.image);
    EXPECT_EQ(chip->songPosition, 14);
}

// With no frames there is nothing to read, so applying one just resets the position.
TEST(FrameInterpreter, SongWithoutFramesLeavesTheRegistersAlone) {
    SongImage empty{};
    auto chip = freshChip();
    chip->registers.voices[0].periodLow = 9;
    chip->songPosition = 28;
    applyFrame(*chip, empty);
    EXPECT_EQ(chip->registers.voices[0].periodLow, 9);
    EXPECT_EQ(chip->songPosition, 0);
    std::vector<uint8_t> out(1000);
    // 1000 samples cross two frame boundaries, at 441 and 882, so the empty song is met inside
    // render as well.
    render(*chip, empty, out.data(), 1000);
    EXPECT_EQ(chip->songPosition, 0);
    EXPECT_EQ(frameCount(empty), 0);
}

// One frame is 14 bytes and lasts 0.02 seconds, so 700 bytes are 50 frames or 1 second. Offset 707
// is halfway through frame 50 and still reads 1.0.
TEST(FrameInterpreter, PositionInSeconds) {
    SongFixture song(numberedFrames(60), SongFormat::Ym3);
    auto chip = freshChip();
    EXPECT_EQ(positionSeconds(*chip), 0.0f);
    applyFrame(*chip, song.image);
    EXPECT_EQ(positionSeconds(*chip), 0.02f);
    chip->songPosition = 700;
    EXPECT_EQ(positionSeconds(*chip), 1.0f);
    chip->songPosition = 707;  // within a frame counts the frame
    EXPECT_EQ(positionSeconds(*chip), 1.0f);
}

// The time is cut down to a whole frame: 0.03 s is 1.5 frames, so frame 1 at byte 14, and 1.19 s
// is 59.5 frames, so byte 826. Negative times, times at or past the end, NaN and infinities go to
// 0. In the short song 0.2 s is frame 10, one past its last.
TEST(FrameInterpreter, SeekLandsOnTheFrameAtOrBelowTheTime) {
    SongFixture longSong(numberedFrames(60), SongFormat::Ym3);
    SongFixture shortSong(numberedFrames(10), SongFormat::Ym3);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const SongImage& song;
        float seconds;
        int32_t position;
    };
    const Case cases[] = {
        {longSong.image, 1.0f, 700},   {longSong.image, 0.03f, 14},  {longSong.image, 0.02f, 0},
        {longSong.image, -5.9f, 0},    {longSong.image, 1.19f, 826}, {shortSong.image, 0.1f, 70},
        {shortSong.image, 0.19f, 126}, {shortSong.image, 0.2f, 0},   {shortSong.image, 7.0f, 0},
        {longSong.image, nan, 0},      {longSong.image, inf, 0},     {longSong.image, -inf, 0},
        {longSong.image, 1e10f, 0},    {longSong.image, -1e10f, 0},  {longSong.image, 3.2e6f, 0},
    };
    for (const Case& c : cases) {
        auto chip = freshChip();
        // Starting from 42 proves that a result of 0 was written. The sample count must survive,
        // so a seek does not move the next frame boundary.
        chip->songPosition = 42;
        chip->frameSampleCount = 17;
        seekSeconds(*chip, c.song, c.seconds);
        EXPECT_EQ(chip->songPosition, c.position) << c.seconds;
        EXPECT_EQ(chip->frameSampleCount, 17) << c.seconds;
    }
}

// The image has a size but no frame data, so the count must come from byteSize alone: 1405 / 14 is
// 100, with 5 bytes ignored.
TEST(FrameInterpreter, FrameCountIgnoresAPartialFrame) {
    SongImage song{};
    song.byteSize = 14 * 100 + 5;
    EXPECT_EQ(frameCount(song), 100);
    song.byteSize = 14 * 100;
    EXPECT_EQ(frameCount(song), 100);
}

// A busy song from a fixed sequence: every register of every frame varies.
std::vector<RegisterFrame> busyFrames(int count, bool drums) {
    std::vector<RegisterFrame> frames(count);
    uint32_t state = 12345;
    for (RegisterFrame& frame : frames) {
        for (uint8_t& r : frame.r) {
            // Unsigned arithmetic wraps at 32 bits by definition, so the song is the same on every
            // platform. The top byte becomes the register value.
            state = state * 1664525u + 1013904223u;
            r = static_cast<uint8_t>(state >> 24);
        }
        // Clears the YM2 drum bit, so the drums placed on purpose below are the only ones.
        frame.r[10] &= 0x7F;
        // Leaves the envelope alone in roughly a quarter of the frames, so both ways of handling
        // R13 are used.
        if ((state >> 8) % 4 == 0) frame.r[13] = 0xFF;
    }
    // Long drums restarted every ten frames: sample 9 at count 255 lasts far
    // longer than ten frames, so none ends while the song plays.
    for (int i = 0; drums && i < count; i += 10) {
        // At 7161 per sample the 4231 bytes last about 38700 samples, against 4410 for ten frames.
        frames[i].r[10] = 0x80 | 9;
        frames[i].r[12] = 255;
    }
    return frames;
}

std::vector<uint8_t> renderInCalls(const SongImage& song, int width, const std::vector<int>& calls) {
    // One chip serves all the calls, so the frame progress, phases and drum positions left by one
    // call are what the next starts from.
    auto chip = freshChip(width);
    std::vector<uint8_t> out;
    for (int count : calls) {
        std::vector<uint8_t> part(static_cast<size_t>(count) * (width / 8));
        render(*chip, song, part.data(), count);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

TEST(FrameInterpreter, SongRendersTheSameInOneCallOrMany) {
    // The sizes stop exactly on a frame boundary (1 + 440), just short of one and deep inside
    // frames. They total 56493 samples, more than the 39690 of a 90-frame song, so the loop back
    // to frame 0 is covered too.
    const std::vector<int> many = {1, 440, 441, 8192, 7, 254, 187, 1000, 3, 8192, 5000, 32768, 7, 1};
    int total = 0;
    for (int count : many) total += count;
    SongFixture ym3(busyFrames(90, false), SongFormat::Ym3);
    // No drum may end during this comparison, because the sound after a drum's end does depend on
    // where the calls are cut; the next test covers that.
    SongFixture ym2(busyFrames(90, true), SongFormat::Ym2);
    for (const SongImage* song : {&ym3.image, &ym2.image}) {
        for (int width : {8, 16}) {
            const std::vector<uint8_t> whole = renderInCalls(*song, width, {total});
            EXPECT_EQ(whole, renderInCalls(*song, width, many)) << "width " << width;
        }
    }
}

// A YM2 drum that ends inside the last chunk of a call: the end clears the
// voice only for the rest of that chunk, and a call boundary cuts the chunk
// short, so the tone comes back earlier than in one long call. Sample 19
// (147 bytes) at count 255 lasts 1346 samples; started by frame 14, it
// sounds from sample 6615 and ends at 7961, inside the chunk 7938..8191.
TEST(FrameInterpreter, DrumEndingInsideTheLastChunkOfACall) {
    RegisterFrame tone = quietFrame();
    tone.r[7] = 0x3B;   // voice C tone only
    tone.r[10] = 0x0F;  // at level 15
    std::vector<RegisterFrame> frames(30, tone);
    // The trigger also replaces the volume and masks voice C in the mixer. Frame 15 restores both,
    // well before the drum is over, so the tone is ready to return at once.
    frames[14].r[10] = 0x80 | 19;
    frames[14].r[12] = 255;
    SongFixture song(frames, SongFormat::Ym2);

    auto renderSong = [&](const std::vector<int>& calls) {
        auto chip = freshChip();
        // A single voice at level 255 comes out as 255 / 3 = 85.
        setWaveform(*chip, InverseScie);  // period 0: level 255, sample 85
        std::vector<uint8_t> out;
        for (int count : calls) {
            std::vector<uint8_t> part(count);
            render(*chip, song.image, part.data(), count);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    };
    const std::vector<uint8_t> streamed = renderSong({8192, 8192});
    // The 30 frames last 13230 samples, so the song loops within the 16384, but frame 14 would
    // next be applied after 45 * 441 = 19845. The drum is heard once.
    const std::vector<uint8_t> whole = renderSong({16384});
    // From the drum's end at 7961 to the frame boundary at 19 * 441 = 8379, the single call stays
    // silent because its chunk runs on that far. In the split run the second call opens a new
    // chunk at 8192, and the tone is back 187 samples earlier.
    for (int i = 7961; i < 8379; ++i) {
        ASSERT_EQ(whole[i], 0) << "sample " << i;
        ASSERT_EQ(streamed[i], i < 8192 ? 0 : 85) << "sample " << i;
    }
    EXPECT_EQ(whole[8379], 85);
    // Everywhere else the two agree.
    for (int i = 0; i < 16384; ++i) {
        // Skips just the stretch where the runs are meant to differ. Agreement after it shows that
        // the tone's earlier return leaves no lasting difference.
        if (i >= 8192 && i < 8379) continue;
        ASSERT_EQ(whole[i], streamed[i]) << "sample " << i;
    }
}

}  // namespace
