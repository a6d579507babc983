// The real program, offscreen, with SDL's disk driver as the sound card:
// a song named on its command line is heard, sample for sample from its
// first sample on, as the hi-fi engine renders it as the song's machine in
// a fresh session, and as the render command renders it in a session that
// chose the classic engine (without a session bus, which it does without).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "hifi_playback/hifi_song_player.h"
#include "sound/hifi_sound.h"
#include "sound/sound_settings.h"
#include "tests/player/player_harness.h"
#include "tests/player_desktop/player_bus.h"

namespace {

TEST(QuibrelPlayer, PlaysASongFromTheCommandLineAsRenderDoes) {
    constexpr size_t kHeard = 22050 * 3;
    RunFolder folder;
    // No session bus: the program runs on its own.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (folder / "no-bus").string()).c_str(), 1);
    saveClassicEngineSession(folder);
    PlayerProcess run(folder);
    run.start({kDemoYm3});
    ASSERT_TRUE(run.waitForSamples(kHeard, std::chrono::seconds(30)));
    run.stop();
    const std::vector<int16_t> heard = run.captured();
    ASSERT_GE(heard.size(), kHeard);
    Reference reference(kDemoYm3);
    reference.renderTo(static_cast<int64_t>(kHeard));
    // The song's silence is the chip's lowest level, not SDL's zero.
    ASSERT_NE(reference.samples[0], 0);
    EXPECT_TRUE(std::equal(reference.samples.begin(), reference.samples.end(), heard.begin()));
}

TEST(QuibrelPlayer, AFreshSessionPlaysTheSongAsItsMachine) {
    constexpr size_t kHeard = 44100 * 2;  // frames
    RunFolder folder;
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (folder / "no-bus").string()).c_str(), 1);
    PlayerProcess run(folder);
    run.start({kDemoYm3});
    ASSERT_TRUE(run.waitForSamples(2 * kHeard, std::chrono::seconds(30)));
    run.stop();
    const std::vector<int16_t> heard = run.captured();
    const SongRecord record = songAt(kDemoYm3);
    HifiSongPlayer player;
    std::string problem;
    ASSERT_TRUE(startHifiSound(player, record, defaultSoundSettings(SoundUse::Listening), true, problem))
        << problem;
    // An Atari ST song is mono: the player carries it in both channels.
    ASSERT_EQ(hifiChannels(player.engine->config), 1);
    std::vector<int16_t> expected(kHeard * 2);
    for (size_t at = 0; at < expected.size(); at += 8192)
        renderHifi(*player.engine, expected.data() + at,
                   static_cast<int>(std::min<size_t>(8192, expected.size() - at)));
    // The hi-fi engine's silence is 0, which the capture leaves out at its start.
    const auto lead = std::find_if(expected.begin(), expected.end(), [](int16_t x) { return x != 0; });
    ASSERT_GE(heard.size(), 2 * kHeard);
    for (size_t i = 0; i < kHeard; ++i) {
        ASSERT_EQ(heard[2 * i], lead[static_cast<std::ptrdiff_t>(i)]) << "left, frame " << i;
        ASSERT_EQ(heard[2 * i + 1], lead[static_cast<std::ptrdiff_t>(i)]) << "right, frame " << i;
    }
}

// What a command prints on its standard output and error, and its status.
std::string outputOf(const std::string& command) {
    std::string out;
    std::FILE* pipe = popen((command + " 2>&1; echo \"status=$?\"").c_str(), "r");
    if (pipe == nullptr) return out;
    char block[4096];
    for (size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) out.append(block, got);
    pclose(pipe);
    return out;
}

// --help and --version answer in a terminal without a display (no window
// system to connect to), and the help leads to the other two programs.
TEST(QuibrelPlayer, HelpAndVersionNeedNoDisplay) {
    const std::string program = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" QUIBREL_PLAYER "'";
    EXPECT_EQ(outputOf(program + " --version"), "quibrel-player " QUIBREL_VERSION "\nstatus=0\n");
    const std::string help = outputOf(program + " --help");
    EXPECT_EQ(help.rfind("Usage: ", 0), 0u) << help;
    for (const char* words : {"[SONG|FOLDER...]", "--version", "the last session comes back", "quibrel-cli",
                              "the classic program is quibrel", "man quibrel-player", "status=0\n"})
        EXPECT_NE(help.find(words), std::string::npos) << words << " in\n" << help;
}

}  // namespace
