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

// The sanitizers' shadow memory and quarantine are no measure of the
// program's own: the peaks are checked in the normal build.
#ifdef QUIBREL_SANITIZED
constexpr bool kPeaksMeasure = false;
#else
constexpr bool kPeaksMeasure = true;
#endif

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

// SIGINT in a batch of many workers used to leave temporaries that workers
// made after the signal; now none outlives it, whenever it comes.
TEST_F(CliSafetyTest, AnInterruptedBatchLeavesNoTemporary) {
    fs::create_directories(dir / "songs");
    for (int i = 0; i < 160; ++i) writeSong(dir / "songs" / ("s" + std::to_string(i) + ".ym"), 3000);
    for (int delay : {0, 20, 60, 150}) {
        SCOPED_TRACE(delay);
        const fs::path out = dir / ("out" + std::to_string(delay));
        int child =
            startCli({"export", "--format", "wav16", "--jobs", "64", "--output-dir", out, dir / "songs"});
        // The first outputs are being written (or the batch is still starting).
        for (int i = 0; i < 2000 && !fs::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        kill(child, SIGINT);
        const int status = waitCli(child);
        EXPECT_TRUE(status == 130 || status == 0) << status;
        std::vector<std::string> temporaries;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(out, error))
            if (entry.path().filename().string().starts_with("."))
                temporaries.push_back(entry.path().filename());
        EXPECT_EQ(temporaries, std::vector<std::string>{});
    }
}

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
        // A closed terminal and a quit used to leave the hidden temporary.
        {SIGHUP, {"export", longSong, take}},
        {SIGQUIT, {"export", "--format", "flac", longSong, take}},
        {SIGHUP, {"render", "--bits", "16", "--seconds", "3600", longSong, take}},
        {SIGQUIT, {"render", "--bits", "8", "--seconds", "3600", longSong, take}},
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

// A name ending in a backslash before a newline used to show as a literal
// "\x0A"; --json gave a name that is not UTF-8 as Latin-1 text, which names
// another file. The name's bytes are escaped, the same in both.
TEST_F(CliSafetyTest, NamesShowTheirOwnBytes) {
    struct Case {
        std::string name;
        std::string shown;  // in the text lines
        std::string json;   // the JSON string's contents
    };
    const Case cases[] = {
        {"q\\\n.ym", "q\\\\\\x0A.ym", "q\\\\\\\\\\\\x0A.ym"},
        {"caf\xE9.ym", "caf\\xE9.ym", "caf\\\\xE9.ym"},
        {"\xE2\x80\xAEmy.ym", "\\xE2\\x80\\xAEmy.ym", "\\\\xE2\\\\x80\\\\xAEmy.ym"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        fs::copy_file(song, dir / c.name);
        const CliRun text = runCli({"info", dir / c.name});
        EXPECT_NE(text.out.find("/" + c.shown + "\n"), std::string::npos) << text.out;
        const CliRun json = runCli({"info", "--json", dir / c.name});
        EXPECT_NE(json.out.find("/" + c.json + "\""), std::string::npos) << json.out;
    }
}

// A subfolder of --output-dir that cannot be made used to be passed over,
// and its songs then failed as files that cannot be created.
TEST_F(CliSafetyTest, AnOutputFolderThatCannotBeMadeSaysSo) {
    fs::create_directories(dir / "in" / "sub");
    fs::copy_file(song, dir / "in" / "sub" / "s.ym");
    fs::copy_file(song, dir / "in" / "t.ym");
    fs::create_directories(dir / "out");
    writeBytes(dir / "out" / "sub", {'x'});  // a file where the folder would go
    const CliRun run = runCli({"export", "--format", "flac", "--output-dir", dir / "out", dir / "in"});
    EXPECT_EQ(run.status, 5);
    EXPECT_NE(run.err.find("its folder " + (dir / "out" / "sub").string() + " cannot be created"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::exists(dir / "out" / "t.flac"));
}

// A single encoded export used to print its failure twice.
TEST_F(CliSafetyTest, AFailedEncodedExportSaysSoOnce) {
    const std::string output = (dir / "missing" / "out.flac").string();
    const CliRun run = runCli({"export", "--format", "flac", song, output});
    EXPECT_EQ(run.status, 3);
    const size_t first = run.err.find(output);
    ASSERT_NE(first, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(output, first + 1), std::string::npos) << run.err;
}

// A background job's shell ignores Ctrl-C for it; export used to take
// SIGINT back and die of it. It ends only when done, as play does.
TEST_F(CliSafetyTest, AnIgnoredInterruptStaysIgnored) {
    const fs::path take = dir / "take.wav";
    const fs::path tenMinutes = dir / "ten.ym";
    writeSong(tenMinutes, 10 * 60 * 50);
    const std::string command = std::string("trap '' INT; exec '") + QUIBREL_CLI + "' export '" +
                                tenMinutes.string() + "' '" + take.string() + "' 2>/dev/null";
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const bool writing = temporaryAppears(take);
    kill(child, writing ? SIGINT : SIGKILL);
    EXPECT_TRUE(writing);
    EXPECT_EQ(waitCli(child), 0);
    EXPECT_TRUE(fs::exists(take));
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

// A 100-byte archive that declares a 256 MiB member used to take 272 MB
// before it was found damaged (the member zero-filled before decoding); a
// 2.5 KB archive of a real 256 MiB member took 572 MB (the song held twice);
// /dev/zero read to the cap took twice the cap. Peaks, not times: a loaded
// machine changes nothing here.
TEST_F(CliSafetyTest, ASongTakesNoMoreMemoryThanItHolds) {
    constexpr int64_t kMiB = 1024;  // in kilobytes
    const std::string archives = std::string(QUIBREL_TEST_DATA) + "/archives/";
    struct Case {
        std::string song;
        int status;
        int64_t mostKilobytes;
    };
    const Case cases[] = {
        {archives + "declares-256mib.lzh", 26, 64 * kMiB},
        {archives + "member-256mib.lzh", 0, 384 * kMiB},
        {"/dev/zero", 22, 320 * kMiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        const CliRun run = runCli({"info", c.song});
        EXPECT_EQ(run.status, c.status) << run.err;
        if (kPeaksMeasure) {
            EXPECT_LT(run.peakKilobytes, c.mostKilobytes);
        }
    }
}

// Eight workers on songs of 100 MiB members (a drum each) used to hold them
// all at once; the batch now keeps what is in flight within 256 MiB.
TEST_F(CliSafetyTest, ABatchBoundsItsMemoryWhateverTheWorkers) {
    const std::string big = std::string(QUIBREL_TEST_DATA) + "/archives/drum-100mib.lzh";
    fs::create_directories(dir / "big");
    for (int i = 0; i < 4; ++i) fs::copy_file(big, dir / "big" / ("d" + std::to_string(i) + ".ym"));
    const CliRun run =
        runCli({"export", "--format", "wav16", "--jobs", "8", "--output-dir", dir / "out", dir / "big"});
    EXPECT_EQ(run.status, 0) << run.err;
    if (kPeaksMeasure) {
        EXPECT_LT(run.peakKilobytes, 300 * 1024);
    }
    EXPECT_TRUE(fs::exists(dir / "out" / "d3.wav"));
}

}  // namespace
