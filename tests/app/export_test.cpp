// The "Wave Sample" command end to end: the file it writes, the state it
// leaves, each dialog cancelled, and each failure reported.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/resource.h"
#include "audio/live_settings.h"
#include "audio/shell_values.h"
#include "audio/wav_export.h"
#include "audio/wave_streamer.h"
#include "emulator/chip_emulator.h"
#include "loader/load_song.h"
#include "loader/song_image.h"
#include "packer/lha_writer.h"
#include "packer/ym_member.h"
#include "platform/presenter.h"
#include "tests/app/shell_fixture.h"

namespace fs = std::filesystem;

namespace {

// Keeps every title the main window shows, in order.
class TitleWatch : public platform::ScriptedPresenter {
public:
    void windowChanged(HWND window) override {
        if (window != ::mainWindow) {
            return;
        }
        // The title given at creation is left out: only changes count.
        std::string now = platform::windowView(window).title;
        if (now != "ATARI Quibrel" && (titles.empty() || titles.back() != now)) {
            titles.push_back(now);
        }
    }
    std::vector<std::string> titles;
};

std::vector<std::string> folderListing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The playing song is stopped and rendered from its first frame, into a file
// that replaces the one already there.
TEST_F(ShellTest, ExportingThePlayingSongRendersItFromTheStart) {
    const int frames = 800;
    std::string path = song("TUNE.YM", frames);
    fs::path target = folder.path() / "tune.wav";
    writeFile(target, std::vector<uint8_t>(500000, 0xAA));
    TitleWatch watch;
    watch.dropFiles({path});
    watch.run([&] { device.advance(5 * kStreamBufferSamples); });
    watch.answerFile(path);
    watch.answerFile(target.string());
    watch.clickMenu(CmdWaveSample);
    watch.run([&] {
        EXPECT_FALSE(theStreamer().streaming);
        EXPECT_EQ(watch.title(), "ATARI-Quibrel");
        EXPECT_FALSE(watch.menuEnabled(CmdStop));
        EXPECT_EQ(outputBits, 16);
        EXPECT_EQ(theChip().outputWidth, 16);
        EXPECT_EQ(theSong().byteSize, frames * kFrameSize);
    });
    watch.clickMenu(CmdQuit);
    EXPECT_EQ(platform::runWinMain(watch), 0);

    EXPECT_TRUE(watch.messageBoxes().empty());
    EXPECT_TRUE(readFile(target) == referenceWav(frames));
    const std::vector<std::string> expectedTitles = {"ATARI-Quibrel", "Playing:TUNE", "ATARI-Quibrel",
                                                     "Generate WAVE file...", "ATARI-Quibrel"};
    EXPECT_EQ(watch.titles, expectedTitles);

    ASSERT_EQ(watch.fileDialogs().size(), 2u);
    EXPECT_FALSE(watch.fileDialogs()[0].save);
    EXPECT_EQ(watch.fileDialogs()[0].title, "Select an YM-File");
    const platform::FileDialogRequest& request = watch.fileDialogs()[1];
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.owner, mainWindow);
    using Filters = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(request.filters, (Filters{{"Wave-Sample (*.WAV)", "*.wav"}, {"All files (*.*)", "*.*"}}));
    EXPECT_EQ(request.filterIndex, 1u);
    EXPECT_EQ(request.maxFile, 260u);
    EXPECT_EQ(request.title, "Select WAVE to generate:");
    EXPECT_EQ(request.flags, 0x1804u);
    EXPECT_EQ(request.defaultExtension, "wav");
    EXPECT_TRUE(request.bufferEmptied);
}

// Cancelling the song dialog leaves the song playing; cancelling the target
// dialog leaves playback stopped and the chosen song loaded, and no file.
TEST_F(ShellTest, CancellingEitherExportDialog) {
    std::string playing = song("PLAYING.YM", 700);
    std::string chosen = song("CHOSEN.YM", 300);
    std::vector<std::string> before = folderListing(folder.path());
    presenter.dropFiles({playing});
    presenter.answerCancel([&] { device.advance(kStreamBufferSamples); });
    presenter.clickMenu(CmdWaveSample);
    presenter.run([&] {
        EXPECT_TRUE(theStreamer().streaming);
        EXPECT_EQ(title(), "Playing:PLAYING");
        EXPECT_TRUE(stopEnabled());
    });
    presenter.answerFile(chosen);
    presenter.answerCancel();
    presenter.clickMenu(CmdWaveSample);
    presenter.run([&] {
        EXPECT_FALSE(theStreamer().streaming);
        EXPECT_EQ(title(), "ATARI-Quibrel");
        EXPECT_FALSE(stopEnabled());
        EXPECT_EQ(theSong().byteSize, 300 * kFrameSize);
        EXPECT_EQ(theChip().songPosition, 0);
    });
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(presenter.fileDialogs().size(), 3u);
    EXPECT_TRUE(presenter.messageBoxes().empty());
    EXPECT_EQ(folderListing(folder.path()), before);
}

struct ExportFailure {
    const char* song;    // relative to the temporary folder
    const char* target;  // relative, or absolute when it starts with '/'
    std::string text;
    size_t dialogs;
};

// Each failure ends the export with a box; playback stays stopped and the
// output width is the device's again.
TEST_F(ShellTest, ExportFailuresAreReported) {
    writeFile(folder.path() / "broken.ym", std::vector<uint8_t>(64, 0x55));
    std::string playing = song("PLAYING.YM");
    song("GOOD.YM", 50);
    std::vector<ExportFailure> cases = {
        {"broken.ym", "never.wav", loadErrorText(LoadError::Corrupted), 1},
        {"GOOD.YM", "no/such/folder/out.wav", wavErrorText(WavError::CannotOpen), 2},
    };
    if (fs::exists("/dev/full")) {
        cases.push_back({"GOOD.YM", "/dev/full", wavErrorText(WavError::WriteFailed), 2});
    }
    size_t dialogsSoFar = 0;
    for (const ExportFailure& c : cases) {
        std::string target = c.target[0] == '/' ? c.target : (folder.path() / c.target).string();
        presenter.dropFiles({playing});
        presenter.answerFile((folder.path() / c.song).string());
        if (c.dialogs == 2) {
            presenter.answerFile(target);
        }
        presenter.clickMenu(CmdWaveSample);
        presenter.run([&] {
            EXPECT_FALSE(theStreamer().streaming) << c.target;
            EXPECT_EQ(title(), "ATARI-Quibrel");
            EXPECT_FALSE(stopEnabled());
            EXPECT_EQ(outputBits, 16);
            dialogsSoFar += c.dialogs;
            EXPECT_EQ(presenter.fileDialogs().size(), dialogsSoFar);
        });
    }
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);

    ASSERT_EQ(presenter.messageBoxes().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const platform::MessageBoxRequest& box = presenter.messageBoxes()[i];
        EXPECT_EQ(box.text, cases[i].text) << cases[i].target;
        EXPECT_EQ(box.caption, "QUIBREL-Error");
        EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    }
    EXPECT_FALSE(fs::exists(folder.path() / "never.wav"));
}

// A voice switched off in the dialog is heard in the export all the same;
// afterwards the emulator plays all voices while the dialog still shows the
// voice off, so the next click switches it on and the one after off again.
TEST_F(ShellTest, AVoiceSwitchedOffBeforeAnExport) {
    const int frames = 120;
    std::string path = song("VOICES.YM", frames);
    fs::path target = folder.path() / "voices.wav";
    UINT shownAfterExport = BST_CHECKED;
    int recordedAfterClicks[2] = {-1, -1};
    int enabledAfterClicks[2] = {-1, -1};
    presenter.clickMenu(CmdEmulation);
    presenter.clickControl(CtrlVoiceB);
    presenter.run([&] { EXPECT_EQ(theChip().registers.voices[1].enabled, 0); });
    presenter.pressEnter();
    presenter.answerFile(path);
    presenter.answerFile(target.string());
    presenter.clickMenu(CmdWaveSample);
    presenter.run([&] { EXPECT_EQ(theChip().registers.voices[1].enabled, 1); });
    presenter.clickMenu(CmdEmulation);
    presenter.run([&] { shownAfterExport = presenter.controlCheck(CtrlVoiceB); });
    for (int click = 0; click < 2; ++click) {
        presenter.clickControl(CtrlVoiceB);
        presenter.run([&, click] {
            recordedAfterClicks[click] = dialogSettings.voiceEnabled[1];
            enabledAfterClicks[click] = theChip().registers.voices[1].enabled;
        });
    }
    presenter.pressEnter();
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);

    EXPECT_TRUE(readFile(target) == referenceWav(frames));
    EXPECT_EQ(shownAfterExport, static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(recordedAfterClicks[0], 1);
    EXPECT_EQ(enabledAfterClicks[0], 1);
    EXPECT_EQ(recordedAfterClicks[1], 0);
    EXPECT_EQ(enabledAfterClicks[1], 0);
    EXPECT_TRUE(presenter.refusedActions().empty());
}

// Choosing the song itself as the WAVE file used to replace the song.
TEST_F(ShellTest, TheSongItselfIsRefusedAsTheWaveFile) {
    std::string path = song("SONG.YM", 100);
    fs::create_symlink(path, folder.path() / "link.wav");
    const std::vector<uint8_t> before = readFile(path);
    for (const std::string& target : {path, (folder.path() / "link.wav").string()}) {
        presenter.answerFile(path);
        presenter.answerFile(target);
        presenter.clickMenu(CmdWaveSample);
    }
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);
    ASSERT_EQ(presenter.messageBoxes().size(), 2u);
    for (const platform::MessageBoxRequest& box : presenter.messageBoxes()) {
        EXPECT_EQ(box.text, "The WAVE file cannot be the song it is made from.");
        EXPECT_EQ(box.caption, "QUIBREL-Error");
    }
    EXPECT_TRUE(readFile(path) == before);
    EXPECT_TRUE(fs::is_symlink(folder.path() / "link.wav"));
}

// The emulator keeps its noise generator's sequence across songs: every
// initialise continues it. So a second Wave Sample of one song in one
// session differs (inaudibly, in the noise) from the first. The first is
// what quibrel-cli export writes (a fresh start at 16 bits); the second is
// what a fresh emulator writes after the same earlier calls.
TEST_F(ShellTest, TwoWaveSamplesInOneSessionFollowTheEmulatorsCalls) {
    // Noise on voice A in every frame, so that the noise table is heard.
    const int frames = 60;
    std::vector<uint8_t> framesBytes(frames * kFrameSize, 0);
    for (int f = 0; f < frames; ++f) {
        uint8_t* r = &framesBytes[f * kFrameSize];
        r[0] = 100, r[6] = 3, r[7] = 0x36, r[8] = 15, r[13] = 0xFF;
    }
    std::string path = (folder.path() / "NOISE.YM").string();
    std::vector<uint8_t> member = ymMemberBytes(SongFormat::Ym3, framesBytes.data(), frames);
    std::vector<uint8_t> archive;
    ASSERT_EQ(buildLhaArchive("noise.bin", member.data(), static_cast<uint32_t>(member.size()), archive),
              LhaWriteError::Ok);
    writeFile(path, archive);
    const fs::path takes[2] = {folder.path() / "first.wav", folder.path() / "second.wav"};

    // A program just started: its emulator as a fresh process has it.
    auto fresh = std::make_unique<ChipEmulator>();
    theChip() = *fresh;
    for (const fs::path& take : takes) {
        presenter.answerFile(path);
        presenter.answerFile(take.string());
        presenter.clickMenu(CmdWaveSample);
    }
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);

    // quibrel-cli export: start at 16 bits, load, export. The second: the
    // same after the start and the first export's two initialise calls.
    auto exported = [&](int earlierCalls, const fs::path& out) {
        auto chip = std::make_unique<ChipEmulator>();
        initialise(*chip, 16);
        for (int i = 0; i < earlierCalls; ++i) initialise(*chip, i % 2 == 0 ? 8 : 16);
        SongImage image;
        EXPECT_EQ(loadSong(*chip, image, path.c_str()), LoadError::Ok);
        WavStream stream;
        EXPECT_EQ(writeWavHeader(out.c_str(), wavSampleCount(image), stream), WavError::Ok);
        std::vector<uint8_t> buffer(kExportChunkSamples * 2);
        EXPECT_EQ(renderSongToWav(stream, wavSampleCount(image), buffer.data(), *chip, image, 16),
                  WavError::Ok);
        releaseSong(image);
        return readFile(out);
    };
    const std::vector<uint8_t> first = readFile(takes[0]);
    const std::vector<uint8_t> second = readFile(takes[1]);
    EXPECT_TRUE(first == exported(0, folder.path() / "cli.wav"));
    EXPECT_TRUE(second == exported(2, folder.path() / "after-two-calls.wav"));
    EXPECT_FALSE(first == second);
}

}  // namespace
