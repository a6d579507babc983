// quibrel-cli against what users and hostile files do to it: an output that
// is the song itself, an interrupted export, members too large or empty,
// songs from a pipe, names that hold escape sequences, files that will not
// open, and an archive that declares gigabytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/song_types.h"
#include "packer/lha_writer.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/song_members.h"

namespace fs = std::filesystem;

namespace {

class CliSafetyTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("quibrel-cli-safety-" + std::to_string(getpid()));
    fs::path song = dir / "song.ym";

    void SetUp() override {
        fs::create_directories(dir);
        writeSong(song, 300);
    }
    void TearDown() override { fs::remove_all(dir); }

    static void writeSong(const fs::path& path, int frames) {
        std::vector<uint8_t> member = makeSongMember(SongFormat::Ym3, frames, 7);
        std::vector<uint8_t> archive;
        ASSERT_EQ(buildLhaArchive("song.bin", member.data(), static_cast<uint32_t>(member.size()), archive),
                  LhaWriteError::Ok);
        writeBytes(path, archive);
    }

    // Names in the folder that are neither the song nor expected: leftovers.
    std::vector<std::string> leftovers(const std::vector<std::string>& expected) const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::string name = entry.path().filename();
            if (name != "song.ym" && std::find(expected.begin(), expected.end(), name) == expected.end())
                found.push_back(name);
        }
        return found;
    }

    // Waits until a temporary of target appears beside it (the run is writing).
    bool temporaryAppears(const fs::path& target) const {
        const std::string prefix = "." + target.filename().string() + ".part-";
        for (int i = 0; i < 2000; ++i) {
            for (const auto& entry : fs::directory_iterator(dir))
                if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

// It used to write the WAV over the song and exit 0.
TEST_F(CliSafetyTest, AnOutputThatIsTheSongItselfIsRefused) {
    fs::create_symlink("song.ym", dir / "link.ym");
    const std::vector<uint8_t> before = readBytes(song);
    const std::string names[] = {song.string(), (dir / "." / "song.ym").string(), (dir / "link.ym").string()};
    for (const std::string& output : names) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"export", song, output},
              std::vector<std::string>{"render", "--bits", "8", "--samples", "100", song, output},
              std::vector<std::string>{"pack", song, output}}) {
            SCOPED_TRACE(command[0] + " -> " + output);
            CliRun run = runCli(command);
            EXPECT_EQ(run.status, 3);
            EXPECT_NE(run.err.find("itself"), std::string::npos) << run.err;
            EXPECT_EQ(readBytes(song), before);
        }
    }
}

// It used to leave a truncated WAV whose header claimed the full length; a
// failure also cost the user the file it meant to replace.
TEST_F(CliSafetyTest, AnInterruptedExportLeavesTheOldFileAndNoHalfFile) {
    fs::path longSong = dir / "long.ym";
    writeSong(longSong, 2 * 60 * 60 * 50);  // two hours
    fs::path take = dir / "take.wav";
    writeBytes(take, {'o', 'l', 'd'});
    struct Case {
        int signalNumber;
        std::vector<std::string> command;
    };
    const Case cases[] = {
        {SIGINT, {"export", longSong, take}},
        {SIGTERM, {"export", longSong, take}},
        {SIGTERM, {"render", "--bits", "8", "--seconds", "3600", longSong, take}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command[0] + " " + std::to_string(c.signalNumber));
        int child = startCli(c.command);
        ASSERT_TRUE(temporaryAppears(take));
        kill(child, c.signalNumber);
        EXPECT_EQ(waitCli(child), 128 + c.signalNumber);
        EXPECT_EQ(readBytes(take), (std::vector<uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(leftovers({"long.ym", "take.wav"}), std::vector<std::string>{});
    }
}

TEST_F(CliSafetyTest, AFailedExportKeepsTheFileItWouldHaveReplaced) {
    fs::path take = dir / "take.wav";
    writeBytes(take, {'o', 'l', 'd'});
    CliRun run = runCli({"export", song, take}, 20000);  // the disk fills half-way
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    EXPECT_EQ(readBytes(take), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(leftovers({"take.wav"}), std::vector<std::string>{});
}

// pack /dev/zero used to read 4 GiB before it refused; an empty member made
// an archive that the loader then refused.
TEST_F(CliSafetyTest, PackRefusesMembersNoSongCanBe) {
    writeBytes(dir / "empty.bin", {});
    struct Case {
        std::string member;
        const char* why;
    };
    for (const Case& c : {Case{(dir / "empty.bin").string(), "empty"}, Case{"/dev/zero", "larger than"}}) {
        SCOPED_TRACE(c.member);
        CliRun run = runCli({"pack", c.member, dir / "out.ym"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir / "out.ym"));
    }
}

// A pipe cannot seek: the song used to be called corrupted. Both paths read it.
TEST_F(CliSafetyTest, ASongFromAPipeLoads) {
    for (const char* frames : {"frames:   300", "frames:    300"}) {
        fs::path pipe = dir / "pipe";
        fs::remove(pipe);
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        std::vector<uint8_t> bytes = readBytes(song);
        std::thread writer([&] { writeBytes(pipe, bytes); });
        const bool classic = std::string(frames) == "frames:   300";
        CliRun run = classic ? runCli({"info", "--classic", pipe}) : runCli({"info", pipe});
        writer.join();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(frames), std::string::npos) << run.out;
    }
}

// Names holding escape sequences used to reach the terminal as they are.
TEST_F(CliSafetyTest, NamesAreShownWithTheirControlCharactersEscaped) {
    const std::string name = "\x1b[2J\x1b[Hclear.ym";
    fs::copy_file(song, dir / name);
    CliRun info = runCli({"info", dir / name});
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("\\x1B[2J\\x1B[Hclear.ym"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find('\x1b'), std::string::npos);
    for (bool classic : {true, false}) {
        CliRun missing = classic ? runCli({"info", "--classic", dir / ("\x07missing\r.ym")})
                                 : runCli({"info", dir / ("\x07missing\r.ym")});
        EXPECT_EQ(missing.status, classic ? 14 : 21);
        EXPECT_NE(missing.err.find("\\x07missing\\x0D.ym"), std::string::npos) << missing.err;
        EXPECT_EQ(missing.err.find('\x07'), std::string::npos);
    }
}

// Every open failure used to read "YM File Not Found." alone.
TEST_F(CliSafetyTest, AFileThatWillNotOpenSaysWhy) {
    fs::create_symlink("loop.ym", dir / "loop.ym");
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {(dir / "missing.ym").string(), "No such file or directory"},
        {(dir / "loop.ym").string(), "Too many levels of symbolic links"},
        {(dir / std::string(300, 'n')).string(), "File name too long"},
    };
    for (const Case& c : cases) {
        CliRun run = runCli({"info", "--classic", c.path});
        EXPECT_EQ(run.status, 14);
        EXPECT_NE(run.err.find("YM File Not Found."), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        // The formats path says why too, with its own status.
        run = runCli({"info", c.path});
        EXPECT_EQ(run.status, 21);
        EXPECT_NE(run.err.find("cannot be opened"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
}

// 877 bytes that declare a 2 GB member used to take 4.2 GB and seconds.
TEST_F(CliSafetyTest, AnArchiveDeclaringGigabytesIsRefusedBeforeAllocating) {
    const std::string archive = std::string(QUIBREL_TEST_DATA) + "/archives/declares-2gb.lzh";
    CliRun run = runCli({"info", "--classic", archive});
    EXPECT_EQ(run.status, 11) << run.err;
    run = runCli({"info", archive});
    EXPECT_EQ(run.status, 22) << run.err;
    EXPECT_NE(run.err.find("declares 2147450884 bytes, above the limit"), std::string::npos) << run.err;
}

}  // namespace
