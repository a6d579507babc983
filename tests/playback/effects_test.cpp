// The timer effects against hand-worked sample values. The timer runs at
// 2,457,600 Hz / predivisor / count; with predivisor 4 (code 1) and count
// 100 it ticks every 3.588... samples: the state at output sample s of the
// frame counts floor(s x 2457600 / 8820000) ticks, so ticks fall before
// samples 4, 8, 11, 15, 18, ... Each test renders the first frame period
// (the cleared chip, as every song starts) and then frame 0's period.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "playback/song_player.h"
#include "tests/playback/effect_song.h"

namespace {

using Frame = std::array<uint8_t, 16>;

// Voice A's timer: R6 bits 7-5 predivisor code 1 (4), R14 count 100.
void timerA(Frame& f) {
    f[6] = 0x20;
    f[14] = 100;
}

// The 8-bit samples of frame 0's period (after the first, silent one).
std::vector<uint8_t> frameZeroSamples(const SongRecord& song, const PlayerSettings& settings = {},
                                      int extra = 0) {
    SongPlayer player;
    startSong(player, song, settings, 8);
    std::vector<uint8_t> out(441 + 441 + extra);
    renderSamples(player, out.data(), static_cast<int>(out.size()));
    return {out.begin() + 441, out.end()};
}

uint32_t ticksAt(uint64_t sample, uint64_t period) {
    return static_cast<uint32_t>(sample * 2457600 / period);
}

// YM5 timer voice on A: the voice's volume switches between its register
// (envelope, held at 255 by period 0 and shape 11) and 0 at each tick.
TEST(Effects, Ym5TimerVoice) {
    Frame f = quietFrame();
    f[1] = 0x10;  // timer voice on A
    timerA(f);
    f[8] = 0x10;
    f[13] = 11;
    const std::vector<uint8_t> out = frameZeroSamples(recordOf(SongFileFormat::Ym5, {f, f}), {}, 441);
    const uint8_t on = 255 / 3;
    const uint8_t expectedStart[] = {on, on, on, on, 0, 0, 0, 0, on, on, on, 0, 0, 0, 0, on, on, on, 0};
    for (size_t s = 0; s < sizeof expectedStart; ++s) EXPECT_EQ(out[s], expectedStart[s]) << s;
    // Over two frames the timer keeps its phase across the frame boundary.
    for (size_t s = 0; s < out.size(); ++s) ASSERT_EQ(out[s], ticksAt(s, 8820000) % 2 ? 0 : on) << s;
}

// YM6 sine timer voice on A: level 15 follows a sine over 8 ticks, each step
// the chip level whose amplitude is nearest (15 15 13 10 0 10 13 15); voice A
// plays the sine waveform at period 0, whose entry 128 halves the level.
TEST(Effects, Ym6SineTimerVoice) {
    Frame f = quietFrame();
    f[1] = 0x80 | 0x10;  // effect 2 on A
    timerA(f);
    f[7] = 0x3E;  // tone A on, period 0
    f[8] = 15;
    PlayerSettings sine;
    sine.waveform = Sinus;
    const std::vector<uint8_t> out = frameZeroSamples(recordOf(SongFileFormat::Ym6, {f}), sine);
    const int levels[8] = {255, 255, 101, 34, 0, 34, 101, 255};  // Logarithm table at 15 15 13 10 0 10 13 15
    for (size_t s = 0; s < out.size(); ++s)
        ASSERT_EQ(out[s], ((128 * levels[ticksAt(s, 8820000) % 8]) >> 8) / 3) << s;
    EXPECT_EQ(out[0], 42);  // tick 0: level 15
    EXPECT_EQ(out[8], 16);  // tick 2: level 13
    EXPECT_EQ(out[15], 0);  // tick 4: level 0
}

// YM6 sync buzzer: every tick restarts the envelope (shape 8, falling saw)
// at position 0. Predivisor 16 (code 3) and count 255 tick before samples
// 37, 74, 110, 147, ...; with envelope period 90 the envelope moves one
// table entry a sample, so sample s reads entry s - (last tick before s).
TEST(Effects, Ym6SyncBuzzer) {
    Frame f = quietFrame();
    f[1] = 0xC0 | 0x10;  // effect 3
    f[6] = 0x60;         // predivisor code 3
    f[14] = 255;
    f[8] = 0x10;
    f[11] = 90;
    f[13] = 8;
    const uint64_t period = 16ull * 255 * 22050;
    const std::vector<uint8_t> out = frameZeroSamples(recordOf(SongFileFormat::Ym6, {f}));
    const int fall[3] = {255, 161, 101};  // entries 0-15, 16-31, 32-47 of the falling phase
    uint64_t lastTick = 0;
    for (size_t s = 0; s < out.size(); ++s) {
        if (ticksAt(s, period) != ticksAt(s - (s > 0), period)) lastTick = s;
        ASSERT_EQ(out[s], fall[(s - lastTick) / 16] / 3) << s;
    }
    EXPECT_EQ(out[36], 101 / 3);  // entry 36, just before the tick
    EXPECT_EQ(out[37], 255 / 3);  // restarted
}

// YM5 DigiDrum on C: drum 1 of the song, one byte a tick (16.16 step 18260),
// its level in place of the voice until it ends after 22 samples; then voice
// C, whose volume register held the drum's number, is silent.
TEST(Effects, Ym5DigiDrumFromTheSongsOwnSamples) {
    Frame f = quietFrame();
    f[3] = 0x30;  // drum on C
    f[8] = 0x20;  // predivisor code 1
    f[15] = 100;
    f[10] = 1;  // drum number
    SongRecord song = recordOf(SongFileFormat::Ym5, {f});
    const std::vector<uint8_t> drum = {200, 100, 50, 250, 10, 128};
    song.drums = {{1, 2, 3}, drum};
    const std::vector<uint8_t> out = frameZeroSamples(song);
    const int index[22] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5};
    for (int s = 0; s < 22; ++s) EXPECT_EQ(out[s], drum[index[s]] / 3) << s;
    for (size_t s = 22; s < out.size(); ++s) ASSERT_EQ(out[s], 0) << s;

    // At 4 bits each byte's high nibble picks a chip level (Logarithm curve).
    PlayerSettings fourBits;
    fourBits.drumWidth = 4;
    const std::vector<uint8_t> coarse = frameZeroSamples(song, fourBits);
    EXPECT_EQ(coarse[0], 161 / 3);   // 200: nibble 12, level 14
    EXPECT_EQ(coarse[4], 70 / 3);    // 100: nibble 6, level 12
    EXPECT_EQ(coarse[11], 255 / 3);  // 250: nibble 15, level 15
}

// A drum number past the song's drums, a timer count of 0 or a predivisor
// code of 0 start nothing; the voice's register (the drum number) is
// still kept from the chip.
TEST(Effects, DrumsThatCannotStart) {
    for (int variant = 0; variant < 3; ++variant) {
        Frame f = quietFrame();
        f[3] = 0x30;
        f[8] = variant == 2 ? 0 : 0x20;
        f[15] = variant == 1 ? 0 : 100;
        f[10] = variant == 0 ? 7 : 0;
        f[7] = 0x3B;  // tone C on
        f[4] = 50;
        SongRecord song = recordOf(SongFileFormat::Ym5, {f});
        song.drums = {{255, 255, 255}};
        const std::vector<uint8_t> out = frameZeroSamples(song);
        // Variant 0: the drum voice is masked to 0 and nothing starts; variants
        // 1 and 2 have no effect, so R10 = 0 anyway: silence in every case.
        for (size_t s = 0; s < out.size(); ++s) ASSERT_EQ(out[s], 0) << variant << " " << s;
    }
}

// Effect bits never reach the chip: R1's high nibble is not part of voice
// A's period, R6's top bits not part of the noise period.
TEST(Effects, EffectBitsAreMaskedFromTheChip) {
    Frame plain = quietFrame();
    plain[0] = 0x34, plain[1] = 0x01, plain[6] = 0x05, plain[7] = 0x36, plain[8] = 12;
    Frame flagged = plain;
    flagged[1] |= 0x00;  // voice bits 0: no effect, but predivisor and count set
    flagged[6] |= 0xE0;
    flagged[14] = 77;
    flagged[1] |= 0x40;  // YM6 effect kind set without a voice
    EXPECT_EQ(frameZeroSamples(recordOf(SongFileFormat::Ym6, {plain})),
              frameZeroSamples(recordOf(SongFileFormat::Ym6, {flagged})));
}

}  // namespace
