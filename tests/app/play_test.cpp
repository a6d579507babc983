// Playing songs through the Play command and through dropped files: titles,
// the Stop item, restarting, cancelling, songs that fail to load, and the
// commands that do nothing.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/resource.h"
#include "audio/shell_values.h"
#include "audio/wave_streamer.h"
#include "emulator/chip_emulator.h"
#include "packer/lha_writer.h"
#include "loader/load_song.h"
#include "loader/song_image.h"
#include "platform/presenter.h"
#include "tests/app/shell_fixture.h"

namespace fs = std::filesystem;

namespace {

struct PlayedTitle {
    std::string path;  // relative to the temporary folder, the working folder
    const char* title;
};

// The file names are those a user of the original system would have had;
// backslashes and colons are plain characters of a file name here.
TEST_F(ShellTest, PlayingShowsTheCutBaseNameInTheTitle) {
    const std::vector<PlayedTitle> cases = {
        {"C:\\MUSIC\\CHIP.YM", "Playing:CHIP"},
        {"C:\\MUSIC\\SOMELONGNAME.YM", "Playing:SOMELONG"},
        {"D:\\A.B.YM", "Playing:A.B"},
        {"D:\\TUNES\\NOEXT", "Playing:NOEXT"},
        {"D:/X/Y.YM", "Playing:Y"},
        {std::string(252, 'L') + ".YM", "Playing:LLLLLLLL"},
    };
    for (const PlayedTitle& c : cases) {
        song(c.path, 100);
    }
    fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    std::vector<std::string> titles;
    for (size_t i = 0; i < cases.size(); ++i) {
        // Play through the file dialog and through a drop, in turn.
        if (i % 2 == 0) {
            presenter.answerFile(cases[i].path);
            presenter.clickMenu(CmdPlay);
        } else {
            presenter.dropFiles({cases[i].path});
        }
        presenter.run([&] {
            EXPECT_TRUE(theStreamer().streaming);
            EXPECT_TRUE(stopEnabled());
            titles.push_back(title());
        });
    }
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);
    fs::current_path(previous);

    ASSERT_EQ(titles.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(titles[i], cases[i].title) << cases[i].path;
    }
    EXPECT_TRUE(presenter.messageBoxes().empty());
}

TEST_F(ShellTest, PlayingTheSameFileAgainStartsFromTheFirstFrame) {
    std::string path = song("MUSIC/CHIP.YM", 800);
    int32_t afterStart = -1, afterPlaying = -1, afterRestart = -1;
    presenter.answerFile(path);
    presenter.clickMenu(CmdPlay);
    presenter.run([&] {
        afterStart = theChip().songPosition;
        device.advance(6 * kStreamBufferSamples);
    });
    presenter.run([&] { afterPlaying = theChip().songPosition; });
    presenter.answerFile(path);
    presenter.clickMenu(CmdPlay);
    presenter.run([&] {
        afterRestart = theChip().songPosition;
        EXPECT_EQ(title(), "Playing:CHIP");
        EXPECT_TRUE(stopEnabled());
    });
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);

    EXPECT_EQ(afterStart, kStreamBufferCount * kStreamBufferSamples / kSamplesPerFrame * kFrameSize);
    EXPECT_GT(afterPlaying, afterStart);
    EXPECT_EQ(afterRestart, afterStart);
}

// The song dialog leaves a playing song alone: it goes on playing while the
// dialog is open, and cancelling changes nothing.
TEST_F(ShellTest, CancellingThePlayDialogKeepsTheSongPlaying) {
    std::string path = song("CHIP.YM", 800);
    int32_t beforeDialog = -1, duringDialog = -1;
    presenter.dropFiles({path});
    presenter.run([&] { beforeDialog = theChip().songPosition; });
    presenter.answerCancel([&] { device.advance(3 * kStreamBufferSamples); });
    presenter.clickMenu(CmdPlay);
    presenter.run([&] {
        duringDialog = theChip().songPosition;
        EXPECT_TRUE(theStreamer().streaming);
        EXPECT_EQ(title(), "Playing:CHIP");
        EXPECT_TRUE(stopEnabled());
    });
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_GT(duringDialog, beforeDialog);
    EXPECT_EQ(presenter.fileDialogs().size(), 1u);
    EXPECT_TRUE(presenter.messageBoxes().empty());
}

TEST_F(ShellTest, StopEndsTheSongAndGraysItself) {
    presenter.dropFiles({song("CHIP.YM")});
    presenter.clickMenu(CmdStop);
    presenter.run([&] {
        EXPECT_FALSE(theStreamer().streaming);
        EXPECT_EQ(title(), "ATARI-Quibrel");
        EXPECT_FALSE(stopEnabled());
    });
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(presenter.refusedActions().empty());
}

struct BadSong {
    const char* name;
    LoadError result;
    const char* text;  // the box's text: the load result's, and the system's reason to a failed open
};

// A song that fails to load while another plays stops that one and says why.
TEST_F(ShellTest, ASongThatFailsToLoadStopsPlaybackAndIsReported) {
    writeFile(folder.path() / "text.ym", std::vector<uint8_t>(200, 'q'));
    std::vector<uint8_t> archive;
    const uint8_t notASong[] = "This is not a register dump at all.";
    ASSERT_EQ(buildLhaArchive("notes.txt", notASong, sizeof notASong, archive), LhaWriteError::Ok);
    writeFile(folder.path() / "notes.ym", archive);
    const BadSong cases[] = {
        {"missing.ym", LoadError::NotFound, "YM File Not Found. (No such file or directory)"},
        {"text.ym", LoadError::Corrupted, "YM File is corrupted."},
        {"notes.ym", LoadError::BadFormat, "YM File has a bad Format."},
    };
    std::string good = song("GOOD.YM");
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string bad = (folder.path() / cases[i].name).string();
        presenter.dropFiles({good});
        if (i % 2 == 0) {
            presenter.dropFiles({bad});
        } else {
            presenter.answerFile(bad);
            presenter.clickMenu(CmdPlay);
        }
        presenter.run([&] {
            EXPECT_FALSE(theStreamer().streaming) << cases[i].name;
            EXPECT_EQ(title(), "ATARI-Quibrel");
            EXPECT_FALSE(stopEnabled());
        });
    }
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);

    ASSERT_EQ(presenter.messageBoxes().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const platform::MessageBoxRequest& box = presenter.messageBoxes()[i];
        EXPECT_EQ(box.text, cases[i].text) << cases[i].name;
        EXPECT_EQ(box.caption, "QUIBREL-Error");
        EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(box.owner, mainWindow);
    }
}

// Only the first file of a drop plays, and a drop made before the menu was
// ever opened still enables Stop.
TEST_F(ShellTest, ADropPlaysItsFirstFileAndEnablesStop) {
    std::vector<std::string> files = {song("FIRST.YM", 300), song("SECOND.YM", 500), song("THIRD.YM", 600)};
    presenter.dropFiles(files);
    presenter.run([&] {
        EXPECT_TRUE(theStreamer().streaming);
        EXPECT_EQ(title(), "Playing:FIRST");
        EXPECT_EQ(theSong().byteSize, 300 * kFrameSize);
        EXPECT_TRUE(stopEnabled());
    });
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(presenter.refusedActions().empty());
}

// A dropped path longer than the 259 characters the buffer holds is refused:
// cut, it would name another file, here a song that exists.
TEST_F(ShellTest, ADroppedPathTooLongForTheBufferIsRefused) {
    fs::path base = folder.path() / std::string(100, 'd');
    std::string shortPath = (base / std::string(259 - base.string().size() - 1, 's')).string();
    ASSERT_EQ(shortPath.size(), 259u);
    std::string longPath = shortPath + ".YM";
    song(fs::relative(shortPath, folder.path()).string(), 100);
    song(fs::relative(longPath, folder.path()).string(), 200);
    std::string playing = song("PLAYING.YM");
    presenter.dropFiles({playing});
    presenter.dropFiles({longPath});
    presenter.run([&] {
        EXPECT_TRUE(theStreamer().streaming);
        EXPECT_EQ(title(), "Playing:PLAYING");
        EXPECT_EQ(theSong().byteSize, 400 * kFrameSize);
    });
    presenter.dropFiles({shortPath});
    presenter.run([&] { EXPECT_EQ(theSong().byteSize, 100 * kFrameSize); });
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);
    ASSERT_EQ(presenter.messageBoxes().size(), 1u);
    EXPECT_EQ(presenter.messageBoxes()[0].text, "The path of the dropped file is too long.");
    EXPECT_EQ(presenter.messageBoxes()[0].caption, "QUIBREL-Error");
}

// Song, Replay, PlayList, an unknown number, and Stop with nothing playing:
// nothing happens but the repaint every command asks for.
TEST_F(ShellTest, InertCommandsChangeNothingButRepaint) {
    const WPARAM commands[] = {CmdSong, CmdReplay, CmdPlayList, 999, CmdStop};
    int before = 0, after = 0;
    bool erasedWhole = false;
    presenter.run([&] {
        before = platform::windowView(mainWindow).invalidations;
        for (WPARAM command : commands) {
            PostMessageA(mainWindow, WM_COMMAND, command, 0);
        }
    });
    presenter.run([&] {
        platform::WindowView view = platform::windowView(mainWindow);
        after = view.invalidations;
        erasedWhole = view.lastInvalidateWhole && view.lastInvalidateErase;
        EXPECT_EQ(view.title, "ATARI Quibrel");
        EXPECT_FALSE(stopEnabled());
        EXPECT_FALSE(theStreamer().streaming);
        EXPECT_EQ(platform::activeModalKind(), platform::ModalKind::None);
    });
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(after - before, static_cast<int>(std::size(commands)));
    EXPECT_TRUE(erasedWhole);
    EXPECT_TRUE(presenter.messageBoxes().empty());
    EXPECT_TRUE(presenter.fileDialogs().empty());
    EXPECT_TRUE(presenter.dialogsOpened().empty());
}

// The song dialog as the user meets it, its buffer emptied at every call.
TEST_F(ShellTest, SongDialogRequest) {
    std::string path = song("CHIP.YM");
    presenter.answerFile(path);
    presenter.clickMenu(CmdPlay);
    presenter.answerCancel();
    presenter.clickMenu(CmdPlay);
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);

    ASSERT_EQ(presenter.fileDialogs().size(), 2u);
    for (const platform::FileDialogRequest& request : presenter.fileDialogs()) {
        EXPECT_FALSE(request.save);
        EXPECT_EQ(request.owner, mainWindow);
        using Filters = std::vector<std::pair<std::string, std::string>>;
        EXPECT_EQ(request.filters, (Filters{{"YM SoundChip (*.YM)", "*.ym"}, {"All files (*.*)", "*.*"}}));
        EXPECT_EQ(request.filterIndex, 1u);
        EXPECT_EQ(request.maxFile, 260u);
        EXPECT_TRUE(request.hasTitle);
        EXPECT_EQ(request.title, "Select an YM-File");
        EXPECT_EQ(request.flags, 0x1804u);
        EXPECT_EQ(request.defaultExtension, "ym");
        EXPECT_TRUE(request.bufferEmptied);
    }
}

}  // namespace
