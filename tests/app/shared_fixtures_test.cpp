// The shell on the shared fixture songs, when they sit beside the checkout:
// real archives played, exported and refused end to end.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/resource.h"
#include "audio/wave_streamer.h"
#include "emulator/chip_emulator.h"
#include "loader/load_song.h"
#include "tests/app/shell_fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs one scripted session over songs from outside the checkout, and is skipped when they are
// absent. The script is queued first: play a song, export a second one, drop a damaged archive,
// quit. Nothing happens until runProgram works through it, so the exported file and the message
// boxes are checked after that call.
TEST_F(ShellTest, SharedFixtureSongsPlayExportAndFail) {
    const fs::path fixtures = QUIBREL_SHARED_FIXTURES;
    if (!fs::exists(fixtures / "songs" / "own-ym2.ym")) {
        GTEST_SKIP() << "no shared fixtures at " << fixtures;
    }
    fs::path target = folder.path() / "own-ym3.wav";
    presenter.dropFiles({(fixtures / "songs" / "own-ym2.ym").string()});
    presenter.run([&] {
        EXPECT_TRUE(theStreamer().streaming);
        EXPECT_EQ(title(), "Playing:own-ym2");
        device.advance(4 * kStreamBufferSamples);
    });
    // The two answers are used in the order queued: first the song to export, then the file to
    // write.
    presenter.answerFile((fixtures / "songs" / "own-ym3.ym").string());
    presenter.answerFile(target.string());
    presenter.clickMenu(CmdWaveSample);
    presenter.dropFiles({(fixtures / "archives" / "damaged-data.lzh").string()});
    presenter.run([&] {
        EXPECT_FALSE(theStreamer().streaming);
        EXPECT_EQ(title(), "ATARI-Quibrel");
    });
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);

    // 1000 frames of 441 samples behind the 44-byte header.
    std::vector<uint8_t> wav = readFile(target);
    ASSERT_EQ(wav.size(), 44u + 1000u * 441u);
    // The data size is stored low byte first: 441000 is 0x0006BAA8, so bytes 40 to 43 are A8 BA 06
    // 00.
    EXPECT_EQ(wav[40] | wav[41] << 8 | wav[42] << 16 | wav[43] << 24, 441000);
    // Exactly one box also shows that neither the playing nor the export raised an error.
    ASSERT_EQ(presenter.messageBoxes().size(), 1u);
    EXPECT_EQ(presenter.messageBoxes()[0].text, loadErrorText(LoadError::DepackingError));
}

}  // namespace
