// quibrel-player driven by playerctl, the MPRIS client desktops use, on a
// private session bus: play-pause, next, loop, shuffle, position and the
// metadata (texts as the song has them, nothing escaped; the length).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/player/player_harness.h"
#include "tests/player_desktop/player_bus.h"
#include "tools/ym_song_writer.h"

namespace {

bool havePlayerctl() {
    return std::system("playerctl --version >/dev/null 2>&1") == 0;
}

// playerctl's answer, its last line break taken off.
std::string playerctl(const std::string& arguments) {
    const std::string command = "playerctl --player=quibrel_player " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "<no playerctl>";
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

class Playerctl : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus_.running()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
        if (!havePlayerctl()) GTEST_SKIP() << "playerctl not installed";
    }

    bool answers(const std::string& arguments, const std::string& expected, int seconds = 20) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (playerctl(arguments) != expected && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return playerctl(arguments) == expected;
    }

    PrivateBus bus_;
    RunFolder folder_;
};

TEST_F(Playerctl, PlayPauseNextLoopShuffle) {
    PlayerProcess player(folder_);
    player.start({kDemoYm3, kFormats + "ym6-effects.ym"});
    ASSERT_TRUE(answers("status", "Playing")) << playerctl("status");
    playerctl("play-pause");
    EXPECT_TRUE(answers("status", "Paused"));
    playerctl("play-pause");
    EXPECT_TRUE(answers("status", "Playing"));
    playerctl("next");
    EXPECT_TRUE(answers("metadata title", "All effects")) << playerctl("metadata title");
    for (const char* loop : {"Playlist", "None"}) {
        playerctl(std::string("loop ") + loop);
        EXPECT_TRUE(answers("loop", loop)) << playerctl("loop");
    }
    for (const char* shuffle : {"On", "Off"}) {
        playerctl(std::string("shuffle ") + shuffle);
        EXPECT_TRUE(answers("shuffle", shuffle)) << playerctl("shuffle");
    }
    playerctl("stop");
    EXPECT_TRUE(answers("status", "Stopped"));
}

// A position set reads back as set; an offset moves from it.
TEST_F(Playerctl, PositionIsSetAndMoved) {
    PlayerProcess player(folder_);
    player.start({kDemoYm3});
    ASSERT_TRUE(answers("status", "Playing"));
    playerctl("pause");
    ASSERT_TRUE(answers("status", "Paused"));
    playerctl("position 12");
    EXPECT_TRUE(answers("position", "12.000000")) << playerctl("position");
    playerctl("position 5+");
    EXPECT_TRUE(answers("position", "17.000000")) << playerctl("position");
}

// The texts as the song has them: a backslash and a tab stay themselves
// (a terminal's escapes are not a desktop's business); the length in
// microseconds.
TEST_F(Playerctl, MetadataHasTheSongsOwnTexts) {
    Ym56Song song;
    song.title = "Back\\slash\tand caf\xC3\xA9";
    song.author = "Some \"one\"";
    Frame16 frame{};
    frame[0] = 60;
    frame[7] = 0x3E;
    frame[8] = 12;
    song.frames.assign(500, frame);  // 10 s at 50 Hz
    const std::vector<uint8_t> bytes = ym56MemberBytes(song);
    const fs::path path = folder_ / "texts.ym";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    PlayerProcess player(folder_);
    player.start({path.string()});
    ASSERT_TRUE(answers("status", "Playing"));
    EXPECT_EQ(playerctl("metadata title"), song.title);
    EXPECT_EQ(playerctl("metadata artist"), song.author);
    EXPECT_EQ(playerctl("metadata mpris:length"), "10000000");
    EXPECT_EQ(playerctl("metadata xesam:url"), "file://" + path.string());
}

}  // namespace
