// Checks the hi-fi frame driver: when each frame period starts at 50 Hz and
// at fractional rates over long runs, the YM2 and YM3 register rules,
// looping, R14/R15 in 16-byte frames, and seeking.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hifi/frame_driver.h"
#include "tests/hifi/hifi_fixture.h"

namespace {

// Records the chip's step count at the start of every frame period.
struct PeriodLog {
    const HifiChip* chip = nullptr;
    std::vector<uint64_t> starts;
    std::vector<int32_t> frames;
};

void logPeriod(void* context, int32_t frame, HifiFrameEvents&) {
    auto* log = static_cast<PeriodLog*>(context);
    log->starts.push_back(log->chip->stepTime);
    log->frames.push_back(frame);
}

// Runs a silent song of `frameCount` frames for `seconds` seconds and returns
// the step at which each period started.
std::vector<uint64_t> periodStarts(HifiFrameRate rate, uint32_t clock, int64_t seconds, int frameCount = 7) {
    HifiSongFixture fixture(std::vector<std::vector<uint8_t>>(frameCount, silentFrame()),
                            HifiFrameRules::Ym3);
    HifiChip chip;
    initHifiChip(chip, clock);
    HifiFrameDriver driver;
    initFrameDriver(driver, fixture.song, rate, clock);
    PeriodLog log;
    log.chip = &chip;
    driver.hook = logPeriod;
    driver.hookContext = &log;
    std::vector<float> block(1 << 16);
    const int64_t total = seconds * clock / 8;
    for (int64_t done = 0; done < total;) {
        const auto count =
            static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(block.size()), total - done));
        hifiDriveSteps(driver, chip, block.data(), count);
        done += count;
    }
    return log.starts;
}

struct RateCase {
    HifiFrameRate rate;
    uint32_t clock;
    int64_t seconds;
};

// Period k starts at floor(k x seconds x clock / (8 x frames)) steps, for
// every k of the run: 50 Hz at 2 MHz is 5000 steps a frame; 60 Hz at 2 MHz
// alternates 4166 and 4167 steps; 60000/1001 Hz; 300 Hz on a chip clocked
// at 8 kHz (1000 steps a second, 3 1/3 steps a frame) for an hour.
TEST(HifiFrameDriver, PeriodsStartOnTheirExactStepOverLongRuns) {
    const RateCase cases[] = {{{50, 1}, kHifiDefaultClock, 120},
                              {{60, 1}, kHifiDefaultClock, 600},
                              {{60000, 1001}, kHifiDefaultClock, 600},
                              {{60, 1}, 8000, 3600},
                              {{300, 1}, 8000, 3600}};
    for (const RateCase& c : cases) {
        const std::vector<uint64_t> starts = periodStarts(c.rate, c.clock, c.seconds);
        const uint64_t expectedCount =
            (static_cast<uint64_t>(c.seconds) * c.rate.frames + c.rate.seconds - 1) / c.rate.seconds;
        ASSERT_EQ(starts.size(), expectedCount) << c.rate.frames << "/" << c.rate.seconds;
        int64_t wrong = 0;
        for (uint64_t k = 0; k < starts.size(); ++k) {
            const unsigned __int128 exact = static_cast<unsigned __int128>(k) * c.rate.seconds * c.clock;
            if (starts[k] != static_cast<uint64_t>(exact / (8ull * c.rate.frames))) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.rate.frames << "/" << c.rate.seconds;
    }
    // Hand-worked: at 60 Hz and 2 MHz frame 3 starts at 12500, frame 36000
    // (ten minutes) at 150,000,000; at 300 Hz on 8 kHz, frame 1,079,999 at
    // 3,599,996 (a whole hour is 3,600,000 steps).
    EXPECT_EQ(hifiFrameStartStep({60, 1}, kHifiDefaultClock, 3), 12500u);
    EXPECT_EQ(hifiFrameStartStep({60, 1}, kHifiDefaultClock, 36000), 150000000u);
    EXPECT_EQ(hifiFrameStartStep({300, 1}, 8000, 1079999), 3599996u);
    EXPECT_EQ(hifiFrameStartStep({60000, 1001}, kHifiDefaultClock, 60000), 250250000u);
}

TEST(HifiFrameDriver, SongLoopsToItsLoopFrame) {
    HifiSongFixture fixture(std::vector<std::vector<uint8_t>>(4, silentFrame()), HifiFrameRules::Ym3);
    fixture.song.loopFrame = 2;
    HifiChip chip;
    initHifiChip(chip, kHifiDefaultClock);
    HifiFrameDriver driver;
    initFrameDriver(driver, fixture.song, HifiFrameRate{50, 1}, kHifiDefaultClock);
    PeriodLog log;
    log.chip = &chip;
    driver.hook = logPeriod;
    driver.hookContext = &log;
    std::vector<float> out(5000 * 8);
    hifiDriveSteps(driver, chip, out.data(), static_cast<int32_t>(out.size()));
    EXPECT_EQ(log.frames, (std::vector<int32_t>{0, 1, 2, 3, 2, 3, 2, 3}));
}

// One frame applied to a fresh chip by the given rules.
HifiChip afterFrames(const std::vector<std::vector<uint8_t>>& frames, HifiFrameRules rules,
                     int32_t stride = 14) {
    HifiSongFixture fixture(frames, rules, stride);
    HifiChip chip;
    initHifiChip(chip, kHifiDefaultClock);
    HifiFrameDriver driver;
    initFrameDriver(driver, fixture.song, HifiFrameRate{50, 1}, kHifiDefaultClock);
    std::vector<float> out(5000 * (frames.size() - 1) + 1);
    hifiDriveSteps(driver, chip, out.data(), static_cast<int32_t>(out.size()));
    return chip;
}

std::vector<uint8_t> envelopeFrame(uint8_t r11, uint8_t r12, uint8_t r13) {
    std::vector<uint8_t> frame = silentFrame();
    frame[11] = r11;
    frame[12] = r12;
    frame[13] = r13;
    return frame;
}

// YM3: R11 and R12 make the period on every frame; R13 = 0xFF leaves the
// shape and the walk, which went on 5000 steps at period 100 (50 steps).
TEST(HifiFrameDriver, Ym3KeepsTheEnvelopeOnR13FF) {
    const HifiChip chip =
        afterFrames({envelopeFrame(100, 0, 0x0E), envelopeFrame(0x34, 0x12, 0xFF)}, HifiFrameRules::Ym3);
    EXPECT_EQ(chip.registers[13], 14);
    EXPECT_EQ(chip.period[kHifiEnvelope], 0x1234u);
    EXPECT_EQ(chip.envelopePosition, 50u);

    const HifiChip restarted =
        afterFrames({envelopeFrame(100, 0, 0x0E), envelopeFrame(0x34, 0x12, 0x1A)}, HifiFrameRules::Ym3);
    EXPECT_EQ(restarted.registers[13], 10);
    EXPECT_EQ(restarted.envelopePosition, 0u);
}

// YM2: any R13 but 0xFF gives period R11 (R12 is a timer count), shape 10,
// and a restart; with R13 = 0xFF R11 is ignored too.
TEST(HifiFrameDriver, Ym2EnvelopeIsShapeTenAtPeriodR11) {
    const HifiChip chip = afterFrames({envelopeFrame(100, 0x55, 0x03)}, HifiFrameRules::Ym2);
    EXPECT_EQ(chip.registers[13], 10);
    EXPECT_EQ(chip.period[kHifiEnvelope], 100u);
    EXPECT_EQ(chip.envelopePosition, 0u);

    const HifiChip kept =
        afterFrames({envelopeFrame(100, 0x55, 0x03), envelopeFrame(7, 0x55, 0xFF)}, HifiFrameRules::Ym2);
    EXPECT_EQ(kept.period[kHifiEnvelope], 100u);
    EXPECT_EQ(kept.envelopePosition, 50u);
}

// Common registers: masks as the chip keeps them; 16-byte frames skip R14/R15.
TEST(HifiFrameDriver, FramesWriteR0ToR10AndSkipR14R15) {
    std::vector<uint8_t> frame = {0x34, 0xF2, 0,    0, 0, 0,    0xFF, 0x38,
                                  0xFF, 0x07, 0x0A, 0, 0, 0xFF, 0xAA, 0xBB};
    std::vector<uint8_t> next = frame;
    next[0] = 0x99;
    const HifiChip chip = afterFrames({frame, next}, HifiFrameRules::Ym3, 16);
    EXPECT_EQ(chip.period[kHifiToneA], 0x299u);
    EXPECT_EQ(chip.period[kHifiNoise], 62u);
    EXPECT_EQ(chip.registers[7], 0x38);
    EXPECT_EQ(chip.volume[0], 0x1F);
    EXPECT_EQ(chip.volume[1], 0x07);
    EXPECT_EQ(chip.volume[2], 0x0A);
}

TEST(HifiFrameDriver, SongFromAClassicImage) {
    std::vector<uint8_t> bytes(14 * 3 + 5, 0);
    SongImage image;
    image.frames = bytes.data();
    image.byteSize = 14 * 3;
    image.format = SongFormat::Ym2;
    const HifiSong song = hifiSongFromImage(image);
    EXPECT_EQ(song.frames, bytes.data());
    EXPECT_EQ(song.frameCount, 3);
    EXPECT_EQ(song.stride, 14);
    EXPECT_EQ(song.rules, HifiFrameRules::Ym2);
    EXPECT_EQ(hifiSongFromImage(SongImage{}).frameCount, 0);
}

// A seek starts a new period at once with the frame asked for; out of range
// goes to frame 0. A song without frames plays silence on time.
TEST(HifiFrameDriver, SeekStartsTheFrameAtOnce) {
    HifiSongFixture fixture(std::vector<std::vector<uint8_t>>(10, silentFrame()), HifiFrameRules::Ym3);
    HifiChip chip;
    initHifiChip(chip, kHifiDefaultClock);
    HifiFrameDriver driver;
    initFrameDriver(driver, fixture.song, HifiFrameRate{50, 1}, kHifiDefaultClock);
    PeriodLog log;
    log.chip = &chip;
    driver.hook = logPeriod;
    driver.hookContext = &log;
    std::vector<float> out(12000);
    hifiDriveSteps(driver, chip, out.data(), 7000);
    hifiSeekFrame(driver, 6);
    hifiDriveSteps(driver, chip, out.data(), 5001);
    hifiSeekFrame(driver, 10);
    hifiDriveSteps(driver, chip, out.data(), 1);
    EXPECT_EQ(log.frames, (std::vector<int32_t>{0, 1, 6, 7, 0}));
    EXPECT_EQ(log.starts, (std::vector<uint64_t>{0, 5000, 7000, 12000, 12001}));

    HifiSongFixture empty({}, HifiFrameRules::Ym3);
    HifiFrameDriver silent;
    initFrameDriver(silent, empty.song, HifiFrameRate{50, 1}, kHifiDefaultClock);
    HifiChip quiet = chipWith({});
    hifiDriveSteps(silent, quiet, out.data(), 12000);
    EXPECT_EQ(silent.framesRun, 2u);
    EXPECT_EQ(changeSteps(out).size(), 0u);
}

}  // namespace
