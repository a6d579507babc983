// The engine thread's start: the caller (a window's thread) returns at once
// and the first song is read on the engine's thread. A FIFO as the first
// song shows it: start() used to read it first and wait until something
// wrote to the FIFO.
#include <gtest/gtest.h>

#include <filesystem>

#include "player/player_core.h"
#include "player/player_runner.h"
#include "player/sound_output.h"
#include "tests/player/fifo_guard.h"

namespace {

namespace fs = std::filesystem;

TEST(PlayerRunnerStart, FirstSongIsNotReadOnTheCallersThread) {
    const fs::path folder = fs::temp_directory_path() / ("quibrel-runner-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string fifoPath = (folder / "first.ym").string();
    {
        FifoGuard fifo(fifoPath, std::chrono::seconds(10));
        ASSERT_TRUE(fifo.made());
        PlayerCore core(Playlist({fifoPath, QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym"}, {}), {});
        CaptureOutput output;
        PlayerRunner runner(core, output);
        std::string error;
        ASSERT_TRUE(runner.start(error)) << error;
        EXPECT_FALSE(fifo.hadToFree());
        runner.stop();
    }
    fs::remove_all(folder);
}

}  // namespace
