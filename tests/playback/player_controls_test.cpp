// The player's controls as the terminal and desktop players will drive
// them: snapshots restored give the same samples, a setting applied after a
// restore takes effect from that sample, output is the same whatever the
// call sizes, seeking applies the frame at once, lengths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/read_song.h"
#include "playback/song_player.h"

namespace {

const std::string kData = QUIBREL_TEST_DATA "/formats/";

SongRecord fixture(const char* name) {
    SongRecord song;
    SongReadResult result = readSongFile((kData + name).c_str(), song);
    EXPECT_EQ(result.error, SongReadError::Ok) << result.detail;
    return song;
}

std::vector<uint8_t> rendered(SongPlayer& player, int count) {
    std::vector<uint8_t> out(static_cast<size_t>(count) * player.chip->outputWidth / 8);
    renderSamples(player, out.data(), count);
    return out;
}

const char* kEffectSongs[] = {"ym6-effects.ym", "ym5-timer-drums-60hz.ym", "ym6-4bit-drums.ym"};

TEST(PlayerControls, OutputDoesNotDependOnCallSizes) {
    for (const char* name : kEffectSongs) {
        const SongRecord song = fixture(name);
        const int total = static_cast<int>(songSampleCount(song)) + 30000;  // past the loop
        SongPlayer whole;
        startSong(whole, song, {}, 16);
        const std::vector<uint8_t> once = rendered(whole, total);
        for (int call : {8192, 441, 367, 37, 1}) {
            SongPlayer player;
            startSong(player, song, {}, 16);
            std::vector<uint8_t> pieces;
            for (int done = 0; done < total; done += call) {
                std::vector<uint8_t> part = rendered(player, std::min(call, total - done));
                pieces.insert(pieces.end(), part.begin(), part.end());
            }
            EXPECT_TRUE(pieces == once) << name << " " << call;
        }
    }
}

TEST(PlayerControls, SnapshotsRestoreTheSameSamples) {
    for (const char* name : kEffectSongs) {
        const SongRecord song = fixture(name);
        SongPlayer player;
        startSong(player, song, {}, 8);
        for (int at : {5000, 22222, 40000}) {
            rendered(player, at - static_cast<int>(0));
            const PlayerSnapshot snapshot = takeSnapshot(player);
            const std::vector<uint8_t> first = rendered(player, 20000);
            restoreSnapshot(player, snapshot);
            EXPECT_TRUE(rendered(player, 20000) == first) << name << " " << at;
        }
    }
}

// Restore, apply a setting, render: the same samples as a player that had
// the setting from the start (waveform and voices change no state).
TEST(PlayerControls, SettingAppliedFromASnapshot) {
    const SongRecord song = fixture("ym6-effects.ym");
    PlayerSettings sinusNoB;
    sinusNoB.waveform = Sinus;
    sinusNoB.voiceEnabled[1] = 0;
    SongPlayer reference;
    startSong(reference, song, sinusNoB, 16);
    const std::vector<uint8_t> expected = rendered(reference, 60000);

    SongPlayer player;
    startSong(player, song, {}, 16);
    const std::vector<uint8_t> before = rendered(player, 30000);
    const PlayerSnapshot heard = takeSnapshot(player);
    const std::vector<uint8_t> squareLater = rendered(player, 30000);
    restoreSnapshot(player, heard);
    applySetting(player, PlayerSetting::Waveform, Sinus);
    applySetting(player, PlayerSetting::VoiceB, 0);
    const std::vector<uint8_t> sinusLater = rendered(player, 30000);
    EXPECT_FALSE(sinusLater == squareLater);
    EXPECT_TRUE(std::equal(sinusLater.begin(), sinusLater.end(), expected.begin() + 60000));
}

TEST(PlayerControls, SeekAppliesTheFrameAtOnce) {
    const SongRecord song = fixture("ym5-timer-drums-60hz.ym");
    SongPlayer player;
    startSong(player, song, {}, 8);
    seekFrame(player, 100);
    EXPECT_EQ(currentFrame(player), 100u);
    EXPECT_EQ(player.chip->registers.voices[0].periodLow, song.frames[100 * 16]);
    // 60 Hz: the next frame comes after 367.5 samples, counted from the seek.
    rendered(player, 367);
    EXPECT_EQ(currentFrame(player), 100u);
    rendered(player, 1);
    EXPECT_EQ(currentFrame(player), 101u);
    seekFrame(player, 5000);  // past the end: the start
    EXPECT_EQ(currentFrame(player), 0u);
}

TEST(PlayerControls, Lengths) {
    EXPECT_EQ(songSampleCount(fixture("ym5-timer-drums-60hz.ym")), 66150);  // 180 frames at 60 Hz
    EXPECT_EQ(songSampleCount(fixture("ym6-effects.ym")), 200 * 441);
    SongRecord odd = fixture("ym6-4bit-drums.ym");  // 120 frames at 60 Hz
    EXPECT_EQ(songSampleCount(odd), 44100);
    odd.frameCount = 121;
    EXPECT_EQ(songSampleCount(odd), 44468);  // 44467.5, rounded up to the last boundary
}

}  // namespace
