// Checks the primitives effects are made of, exact to the chip step: a
// register write and an envelope restart scheduled inside a frame, and a
// sample played on a voice at a fractional byte rate, alone and as a YM2
// DigiDrum through the frame driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "emulator/digidrums.h"
#include "hifi/frame_driver.h"
#include "tests/hifi/hifi_fixture.h"

namespace {

// 50 frames a second at 2 MHz: 5000 steps a frame.
constexpr int32_t kFrameSteps = 5000;

struct DrivenSong {
    HifiSongFixture fixture;
    HifiChip chip;
    HifiFrameDriver driver;

    DrivenSong(const std::vector<std::vector<uint8_t>>& frames, HifiFrameRules rules)
        : fixture(frames, rules) {
        initHifiChip(chip, kHifiDefaultClock);
        initFrameDriver(driver, fixture.song, HifiFrameRate{50, 1}, kHifiDefaultClock);
    }
    std::vector<float> run(int32_t steps) {
        std::vector<float> out(static_cast<size_t>(steps));
        hifiDriveSteps(driver, chip, out.data(), steps);
        return out;
    }
};

// The hook's schedule for frame 0 only: R8 = 15 at step 1234, R8 = 7 at the
// frame's last step; a write at the frame's end is refused.
void scheduleVolumeWrites(void* context, int32_t frame, HifiFrameEvents& events) {
    if (frame != 0) return;
    auto* refused = static_cast<bool*>(context);
    EXPECT_EQ(events.frameSteps, static_cast<uint32_t>(kFrameSteps));
    EXPECT_TRUE(hifiScheduleWrite(events, kFrameSteps - 1, 8, 7));  // out of order on purpose
    EXPECT_TRUE(hifiScheduleWrite(events, 1234, 8, 15));
    *refused = !hifiScheduleWrite(events, kFrameSteps, 8, 1);
}

TEST(HifiPrimitives, RegisterWriteLandsOnItsStep) {
    DrivenSong song({silentFrame(), silentFrame()}, HifiFrameRules::Ym3);
    bool refused = false;
    song.driver.hook = scheduleVolumeWrites;
    song.driver.hookContext = &refused;
    const std::vector<float> out = song.run(2 * kFrameSteps);
    EXPECT_TRUE(refused);
    EXPECT_EQ(changeSteps(out), (std::vector<int64_t>{1234, kFrameSteps - 1, kFrameSteps}));
    EXPECT_EQ(out[1233], 0.0f);
    EXPECT_EQ(out[1234], voiceAt(31));
    EXPECT_EQ(out[kFrameSteps - 1], voiceAt(15));
    EXPECT_EQ(out[kFrameSteps], 0.0f);  // frame 1: volume 0
}

// Envelope shape 13 climbs and holds the top; a restart with shape 12 at
// step 777 starts a rising ramp there, one step per chip step (period 1).
void restartAt777(void*, int32_t frame, HifiFrameEvents& events) {
    if (frame == 0) hifiScheduleEnvelopeRestart(events, 777, 12);
}

TEST(HifiPrimitives, EnvelopeRestartLandsOnItsStep) {
    std::vector<uint8_t> frame = silentFrame();
    frame[8] = 0x10;
    frame[11] = 1;
    frame[13] = 13;
    DrivenSong song({frame}, HifiFrameRules::Ym3);
    song.driver.hook = restartAt777;
    const std::vector<float> out = song.run(1000);
    EXPECT_EQ(out[0], voiceAt(0));
    EXPECT_EQ(out[776], voiceAt(31));
    for (int s = 0; s < 32; ++s) EXPECT_EQ(out[777 + s], voiceAt(s)) << "ramp step " << s;
    EXPECT_EQ(out[777 + 32], voiceAt(0));  // shape 12 repeats its ramp
}

// 614400 / 40 = 15360 bytes a second at 250,000 steps a second: byte i
// starts at step ceil(i x 80,000,000 / 4,915,200) = ceil(i x 16.276...),
// that is 0, 17, 33, 49, 66, 82, and the sample of six ends at step 98.
TEST(HifiPrimitives, SampleBytesLandOnTheirExactSteps) {
    const uint8_t bytes[6] = {255, 0, 128, 64, 255, 0};
    HifiChip chip = chipWith({{7, kAllOff}, {8, 3}});
    ASSERT_TRUE(hifiStartSample(chip, 0, bytes, 6, HifiSampleRate{614400, 40}));
    const std::vector<float> out = runSteps(chip, 200);
    EXPECT_EQ(changeSteps(out), (std::vector<int64_t>{17, 33, 49, 66, 82, 98}));
    const int volumes[6] = {15, 0, 13, 11, 15, 0};
    const int starts[7] = {0, 17, 33, 49, 66, 82, 98};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(out[starts[i]], voiceAt(hifiFixedVolumeStep(volumes[i]))) << "byte " << i;
        EXPECT_EQ(out[starts[i + 1] - 1], out[starts[i]]) << "byte " << i;
    }
    EXPECT_EQ(out[98], voiceAt(hifiFixedVolumeStep(3)));  // the frames' volume again
    EXPECT_FALSE(chip.samples[0].active);
}

// Faster than the chip steps: 1,000,000 bytes a second passes four bytes a
// step; the last one passed is heard, and eight bytes last two steps.
TEST(HifiPrimitives, SampleFasterThanTheChipStepSkipsBytes) {
    const uint8_t bytes[8] = {255, 0, 0, 0, 128, 0, 0, 64};
    HifiChip chip = chipWith({{7, kAllOff}, {8, 1}});
    ASSERT_TRUE(hifiStartSample(chip, 0, bytes, 8, HifiSampleRate{1000000, 1}));
    const std::vector<float> out = runSteps(chip, 4);
    EXPECT_EQ(out[0], voiceAt(31));
    EXPECT_EQ(out[1], voiceAt(27));  // byte 4
    EXPECT_EQ(out[2], voiceAt(3));   // ended: the frames' volume 1
}

// While a sample plays, a volume write is kept for its end; a new start
// restarts it from byte 0 at the new rate.
TEST(HifiPrimitives, SampleOwnsTheVolumeRegisterWhileItPlays) {
    const uint8_t bytes[4] = {255, 255, 255, 255};
    HifiChip chip = chipWith({{7, kAllOff}, {8, 2}});
    ASSERT_TRUE(hifiStartSample(chip, 0, bytes, 4, HifiSampleRate{25000, 1}));  // 10 steps a byte
    runSteps(chip, 15);
    hifiWriteRegister(chip, 8, 9);
    EXPECT_EQ(runSteps(chip, 1)[0], voiceAt(31));
    ASSERT_TRUE(hifiStartSample(chip, 0, bytes, 4, HifiSampleRate{50000, 1}));  // 5 steps a byte
    const std::vector<float> out = runSteps(chip, 30);
    EXPECT_EQ(changeSteps(out), (std::vector<int64_t>{20}));
    EXPECT_EQ(out[20], voiceAt(19));
    EXPECT_FALSE(hifiStartSample(chip, 3, bytes, 4, HifiSampleRate{50000, 1}));
    EXPECT_FALSE(hifiStartSample(chip, 0, bytes, 0, HifiSampleRate{50000, 1}));
    EXPECT_FALSE(hifiStartSample(chip, 0, bytes, 4, HifiSampleRate{0, 1}));
}

// A sample started by a scheduled event at step 10 of a frame: its bytes
// follow from there.
void sampleAtStep10(void* context, int32_t frame, HifiFrameEvents& events) {
    if (frame == 0) hifiScheduleSample(events, 10, 0, static_cast<const uint8_t*>(context), 2, {25000, 1});
}

TEST(HifiPrimitives, ScheduledSampleStartsOnItsStep) {
    const uint8_t bytes[2] = {255, 128};
    std::vector<uint8_t> frame = silentFrame();
    DrivenSong song({frame}, HifiFrameRules::Ym3);
    song.driver.hook = sampleAtStep10;
    song.driver.hookContext = const_cast<uint8_t*>(bytes);
    EXPECT_EQ(changeSteps(song.run(100)), (std::vector<int64_t>{10, 20, 30}));
}

// A timer voice as an effect would make it: a timer at 614400 / 97 ticks a
// second (6334.02 Hz) flips voice A between volume 15 and 0 on every tick,
// its writes scheduled frame by frame at 60 frames a second (4166 or 4167
// steps each). Tick n falls on step ceil(n x 97 x 2 MHz / (8 x 614400)):
// 40, 79, 119, ...
struct TimerVoice {
    HifiSampleRate rate{614400, 97};
    uint64_t tick = 1;
};

void scheduleTimerVoice(void* context, int32_t, HifiFrameEvents& events) {
    auto* timer = static_cast<TimerVoice*>(context);
    const uint64_t end = events.frameStart + events.frameSteps;
    for (uint64_t step; (step = hifiTimerTickStep(timer->rate, kHifiDefaultClock, timer->tick)) < end;
         ++timer->tick) {
        const auto within = static_cast<uint32_t>(step - events.frameStart);
        ASSERT_TRUE(hifiScheduleWrite(events, within, 8, timer->tick % 2 == 1 ? 0 : 15));
    }
}

// Each frame writes R8 = 15 at its start, as a song's frames do; between
// frames the timer's writes alone move the volume.
TEST(HifiPrimitives, TimerVoiceWritesLandOnTheTimerTicksAcrossFrames) {
    EXPECT_EQ(hifiTimerTickStep({614400, 97}, kHifiDefaultClock, 1), 40u);
    EXPECT_EQ(hifiTimerTickStep({614400, 97}, kHifiDefaultClock, 3), 119u);
    std::vector<uint8_t> frame = silentFrame();
    frame[8] = 15;
    HifiSongFixture fixture({frame}, HifiFrameRules::Ym3);
    HifiChip chip = chipWith({});
    HifiFrameDriver driver;
    initFrameDriver(driver, fixture.song, HifiFrameRate{60, 1}, kHifiDefaultClock);
    TimerVoice timer;
    driver.hook = scheduleTimerVoice;
    driver.hookContext = &timer;
    const int32_t steps = 2 * 250000;
    std::vector<float> out(steps);
    hifiDriveSteps(driver, chip, out.data(), steps);

    // The volume each step should have: 15 from each frame start, then the
    // value of each tick that came since.
    std::vector<uint8_t> volume(steps, 0);
    for (uint64_t k = 0, start; (start = hifiFrameStartStep({60, 1}, kHifiDefaultClock, k)) < uint64_t(steps);
         ++k) {
        volume[start] = 16 + 15;  // marks a frame start
    }
    for (uint64_t n = 1, step;
         (step = hifiTimerTickStep({614400, 97}, kHifiDefaultClock, n)) < uint64_t(steps); ++n) {
        volume[step] = n % 2 == 1 ? 16 : 16 + 15;
    }
    int64_t wrong = 0;
    uint8_t current = 0;
    for (int32_t s = 0; s < steps; ++s) {
        if (volume[s] != 0) current = volume[s] - 16;
        if (out[s] != voiceAt(hifiFixedVolumeStep(current))) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(out[39], voiceAt(31));
    EXPECT_EQ(out[40], voiceAt(1));
    EXPECT_EQ(out[79], voiceAt(31));
}

// YM2 frame 0: R10 = 0x85 and R12 = 40 start bank sample 5 on voice C at
// 614400 / 40 bytes a second, with voice C's tone and noise off; byte i
// sounds from step ceil(i x 16.276...), and the 505 bytes end at step 8220,
// in frame 1, whose volume 3 (kept meanwhile) then returns.
TEST(HifiPrimitives, Ym2DigiDrumPlaysTheBankSampleAtTheTimerRate) {
    std::vector<uint8_t> first = silentFrame();
    first[7] = 0x00;
    first[10] = 0x85;
    first[12] = 40;
    std::vector<uint8_t> second = silentFrame();
    second[7] = 0x38;  // tones on, noise off
    second[10] = 0x03;
    DrivenSong song({first, second}, HifiFrameRules::Ym2);
    const std::vector<float> out = song.run(8300);
    const DigiDrumSample drum = digiDrumSample(5);
    ASSERT_EQ(drum.length, 505);
    for (int64_t s = 0; s < 8220; ++s) {
        const int64_t byte = s * 4915200 / 80000000;
        ASSERT_EQ(out[s], voiceAt(hifiFixedVolumeStep(hifiSampleByteVolume(drum.bytes[byte]))))
            << "step " << s;
    }
    EXPECT_EQ(song.chip.registers[7], 0x3C);  // frame 1's mixer, voice C still held off
    EXPECT_EQ(out[8220], voiceAt(hifiFixedVolumeStep(3)));
    EXPECT_FALSE(song.chip.samples[2].active);
}

// The same frame in a YM3 song starts nothing; in a YM2 song a sample number
// outside the bank or a timer count of 0 starts nothing either.
TEST(HifiPrimitives, DigiDrumOnlyFromYm2FramesThatNameOne) {
    struct Case {
        HifiFrameRules rules;
        uint8_t r10;
        uint8_t r12;
        bool starts;
    };
    const Case cases[] = {{HifiFrameRules::Ym3, 0x85, 40, false},
                          {HifiFrameRules::Ym2, 0x85, 40, true},
                          {HifiFrameRules::Ym2, 0x80 | 40, 40, false},
                          {HifiFrameRules::Ym2, 0x85, 0, false}};
    for (const Case& c : cases) {
        std::vector<uint8_t> frame = silentFrame();
        frame[10] = c.r10;
        frame[12] = c.r12;
        DrivenSong song({frame}, c.rules);
        song.run(1);
        EXPECT_EQ(song.chip.samples[2].active, c.starts) << "R10 " << int{c.r10} << " R12 " << int{c.r12};
    }
}

}  // namespace
