// DigiDrums of the song's own on the hi-fi chip: one byte a timer tick
// through the voice's volume register, each on its exact chip step; the
// voice held to the drum while it sounds and given back at the step it
// ends; restarts, drum numbers that start nothing, and a long drum over
// many frames. Predivisor 4 (code 1) and count 100 give 400 timer cycles a
// byte: byte i sounds from step ceil(i x 40.690...), so 0, 41, 82, 123,
// 163, 204, and six bytes end on step 245.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "hifi/chip_tables.h"
#include "tests/hifi_playback/song_steps.h"

namespace {

using Frame = std::array<uint8_t, 16>;

// YM5 slot 1 (always a DigiDrum) on voice C, drum `number`, with voice C's
// tone on in the frame's mixer (period 50).
Frame drumFrame(uint8_t number) {
    Frame f = quietFrame();
    f[3] = 0x30;
    f[8] = 0x20;  // predivisor code 1; voice A's volume 0
    f[15] = 100;
    f[10] = number;
    f[4] = 50;
    f[7] = 0x3B;
    return f;
}

// Voice C's tone at volume 15, no drum.
Frame toneFrame() {
    Frame f = quietFrame();
    f[4] = 50;
    f[7] = 0x3B;
    f[10] = 15;
    return f;
}

float byteLevel(uint8_t byte) {
    return voiceAt(hifiFixedVolumeStep(hifiSampleByteVolume(byte)));
}

std::vector<uint8_t> patternDrum(size_t length) {
    std::vector<uint8_t> drum(length);
    for (size_t i = 0; i < length; ++i) drum[i] = static_cast<uint8_t>(i * 37 + 11);
    return drum;
}

TEST(HifiDrums, BytesOnTheirStepsAndTheVoiceGivenBack) {
    const std::vector<uint8_t> drum = {200, 100, 50, 250, 10, 128};
    SongRecord song = recordOf(SongFileFormat::Ym5, {drumFrame(1)});
    song.drums = {{1, 2, 3}, drum};
    HifiSongPlayer player = startedPlayer(song);
    const std::vector<float> out = playerSteps(player, 245);
    const int starts[7] = {0, 41, 82, 123, 163, 204, 245};
    for (int i = 0; i < 6; ++i) {
        for (int s = starts[i]; s < starts[i + 1]; ++s) ASSERT_EQ(out[s], byteLevel(drum[i])) << s;
    }
    // The tone is held off while the drum sounds and back on step 245.
    EXPECT_EQ(player.engine->chip.registers[7], 0x3F);
    const std::vector<float> after = playerSteps(player, 1);
    EXPECT_EQ(player.engine->chip.registers[7], 0x3B);
    // The volume register held the drum's number: 0 once the drum ends.
    EXPECT_EQ(after[0], 0.0f);
    EXPECT_FALSE(player.engine->chip.samples[2].active);
}

// A 300-byte drum started by frame 0 plays on through frames 1 and 2, which
// carry no drum: it ends on step ceil(300 x 40.69) = 12208, after which
// voice C plays frame 2's tone at volume 15 (a square of 50 steps a half).
TEST(HifiDrums, DrumOutlastsItsFrameThenTheToneComesBack) {
    SongRecord song = recordOf(SongFileFormat::Ym5, {drumFrame(0), toneFrame(), toneFrame()});
    song.drums = {patternDrum(300)};
    ASSERT_EQ(tickStep(400, 300), 12208u);
    HifiSongPlayer player = startedPlayer(song);
    const std::vector<float> out = playerSteps(player, 15000);
    for (uint64_t s = 0, byte = 0; s < 12208; ++s) {
        while (byte + 1 < 300 && tickStep(400, byte + 1) <= s) ++byte;
        ASSERT_EQ(out[s], byteLevel(song.drums[0][byte])) << s;
    }
    std::vector<int64_t> toggles;
    for (int64_t s : changeSteps(out))
        if (s > 12208) toggles.push_back(s);
    ASSERT_GT(toggles.size(), 40u);
    for (size_t k = 1; k < toggles.size(); ++k) ASSERT_EQ(toggles[k] - toggles[k - 1], 50) << k;
    for (int64_t s = 12208; s < 15000; ++s) ASSERT_TRUE(out[s] == 0.0f || out[s] == voiceAt(31)) << s;
}

// Every frame that carries the drum starts it again from its first byte.
TEST(HifiDrums, EachFrameWithTheDrumRestartsIt) {
    Frame f = drumFrame(0);
    f[3] = 0x70;  // YM6: effect 1 (DigiDrum) in slot 1
    SongRecord song = recordOf(SongFileFormat::Ym6, {f, f});
    song.drums = {patternDrum(300)};
    HifiSongPlayer player = startedPlayer(song);
    const std::vector<float> out = playerSteps(player, 5100);
    // The byte sounding at step 4999: floor(4999 x 19,660,800 / 800,000,000) = 122.
    const uint64_t before = 122;
    EXPECT_EQ(out[4999], byteLevel(song.drums[0][before]));
    EXPECT_EQ(out[5000], byteLevel(song.drums[0][0]));
    EXPECT_EQ(out[5040], byteLevel(song.drums[0][0]));
    EXPECT_EQ(out[5041], byteLevel(song.drums[0][1]));
}

// A drum of 100,000 bytes (16.3 s at 6144 bytes a second) from frame 0,
// over 800 frames at 60 Hz that rewrite every register: each byte sounds
// from tick step ceil(i x 40.69...) of the first frame, none drifts.
TEST(HifiDrums, LongDrumKeepsItsBytesOnTheirSteps) {
    std::vector<Frame> frames(1000, toneFrame());
    frames[0] = drumFrame(0);
    SongRecord song = recordOf(SongFileFormat::Ym5, frames, 60);
    song.drums = {patternDrum(100000)};
    const uint64_t end = tickStep(400, 100000);
    ASSERT_EQ(end, 4069011u);
    HifiSongPlayer player = startedPlayer(song);
    uint64_t byte = 0;
    uint64_t wrong = 0;
    visitPlayerSteps(player, end, [&](uint64_t step, float value) {
        while (byte + 1 < 100000 && tickStep(400, byte + 1) <= step) ++byte;
        if (value != byteLevel(song.drums[0][byte])) ++wrong;
    });
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(byte, 99999u);
    EXPECT_EQ(player.engine->chip.registers[7], 0x3F);
    playerSteps(player, 1);
    EXPECT_FALSE(player.engine->chip.samples[2].active);
    EXPECT_EQ(player.engine->chip.registers[7], 0x3B);
}

// A drum number past the song's drums, or an empty drum, starts nothing;
// the voice's register still reads 0, not the number.
TEST(HifiDrums, NumbersThatStartNothing) {
    for (const uint8_t number : {uint8_t{1}, uint8_t{2}, uint8_t{31}}) {
        SongRecord song = recordOf(SongFileFormat::Ym5, {drumFrame(number)});
        song.drums = {{255, 255}, {}};
        HifiSongPlayer player = startedPlayer(song);
        const std::vector<float> out = playerSteps(player, 5000);
        EXPECT_FALSE(player.engine->chip.samples[2].active) << int{number};
        EXPECT_EQ(player.engine->chip.registers[7], 0x3B) << int{number};
        for (float value : out) ASSERT_EQ(value, 0.0f) << int{number};
    }
}

}  // namespace
