// Files written for the user: a complete file replaces its target at close;
// a failure, a give-up or an interruption leaves the old file as it was and
// no temporary behind; devices are written directly.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "io/output_file.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty text, so comparing with the old content also
// fails when the file is gone.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary object, closed at the end of the statement, so the text is in the file
// before the test goes on.
void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Each test gets an empty folder and removes it at the end. The folder's name holds the process
// number, so test processes running side by side do not share it. It is worked out before any
// fork, so a child uses its parent's folder. The target is built from dir and must stay declared
// after it.
class OutputFileTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("quibrel-io-" + std::to_string(getpid()));
    fs::path target = dir / "take.wav";

    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // Every name in the folder; a temporary left behind shows here.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir)) found.push_back(entry.path().filename());
        // A directory iterator gives the names in no set order.
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(OutputFileTest, TheTargetChangesOnlyWhenTheFileIsComplete) {
    writeText(target, "old take");
    OutputFile output;
    ASSERT_TRUE(openOutputFile(output, target));
    ASSERT_TRUE(writeOutput(output, "new take", 8));
    EXPECT_EQ(readText(target), "old take");
    EXPECT_EQ(names().size(), 2u) << "a temporary beside the target";
    // A rename can replace a file only within one file system, so the temporary has to lie in the
    // target's own folder.
    EXPECT_EQ(fs::path(output.temporary).parent_path(), dir);
    ASSERT_TRUE(closeOutput(output));
    EXPECT_EQ(readText(target), "new take");
    EXPECT_EQ(names(), std::vector<std::string>{"take.wav"});
}

TEST_F(OutputFileTest, AGivenUpOutputLeavesTheOldFileAndNoTemporary) {
    writeText(target, "old take");
    OutputFile output;
    ASSERT_TRUE(openOutputFile(output, target));
    writeOutput(output, "half", 4);
    discardOutput(output);
    EXPECT_EQ(readText(target), "old take");
    EXPECT_EQ(names(), std::vector<std::string>{"take.wav"});
}

// The full disk of a user: a file size limit cuts the write short.
TEST_F(OutputFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    writeText(target, "old take");
    // The size limit and the ignored signal hold for a whole process, so a child takes them and
    // the test process stays as it was.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ ends the process at the limit; ignored, it lets the write fail with
        // an error that the code can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        OutputFile output;
        std::vector<char> bytes(100000, 'x');
        bool opened = openOutputFile(output, target);
        writeOutput(output, bytes.data(), bytes.size());
        // The output goes through a buffered stream, so the failure may show at the write or only
        // here. The child therefore judges the close and the kept error, not the result of the
        // write.
        bool closed = closeOutput(output);
        // _exit ends the child without TearDown, which would remove the folder the parent still
        // has to look at. The status carries the child's verdict: 0 when all three conditions
        // held.
        _exit(opened && !closed && output.error != 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readText(target), "old take");
    EXPECT_EQ(names(), std::vector<std::string>{"take.wav"});
}

TEST_F(OutputFileTest, AnInterruptedWriteLeavesNoTemporaryAndEndsByTheSignal) {
    writeText(target, "old take");
    for (int signalNumber : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signalNumber);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            removeTemporariesOnSignals();
            OutputFile output;
            openOutputFile(output, target);
            writeOutput(output, "half", 4);
            // Puts the half-written bytes into the temporary itself, so that the signal meets a
            // file with content and not just a full buffer.
            std::fflush(output.file);
            std::raise(signalNumber);
            // Reached only if the signal did not end the child; the parent then sees a normal exit
            // and WIFSIGNALED fails.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        EXPECT_EQ(readText(target), "old take");
        EXPECT_EQ(names(), std::vector<std::string>{"take.wav"});
    }
}

// The writes of 6 and 7 bytes take turns, so a temporary shared by both writers would hold a
// mixture. The last one closed wins: 1000 times "second-", 7000 bytes, and nothing of the first.
TEST_F(OutputFileTest, TwoWritersToOnePathLeaveOneWholeFile) {
    OutputFile first, second;
    ASSERT_TRUE(openOutputFile(first, target));
    ASSERT_TRUE(openOutputFile(second, target));
    for (int i = 0; i < 1000; ++i) {
        writeOutput(first, "first-", 6);
        writeOutput(second, "second-", 7);
    }
    ASSERT_TRUE(closeOutput(first));
    ASSERT_TRUE(closeOutput(second));
    std::string expected;
    for (int i = 0; i < 1000; ++i) expected += "second-";
    EXPECT_EQ(readText(target), expected);
    EXPECT_EQ(names(), std::vector<std::string>{"take.wav"});
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheUsual) {
    writeText(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeWholeFile(target, {'n', 'e', 'w'}));
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // umask can be read only by setting it, so the old mask is put back at once. With a mask of
    // 022 the new file must have 0666 & ~022 = 0644.
    const mode_t mask = umask(022);
    umask(mask);
    ASSERT_TRUE(writeWholeFile(dir / "fresh.wav", {'n', 'e', 'w'}));
    struct stat fresh {};
    ASSERT_EQ(stat((dir / "fresh.wav").c_str(), &fresh), 0);
    EXPECT_EQ(fresh.st_mode & 0777, 0666 & ~mask);
}

TEST_F(OutputFileTest, ALinkToTheTargetStaysALinkToTheNewFile) {
    writeText(dir / "real.wav", "old");
    // The link's text is relative and is resolved from the link's own folder. Renaming a temporary
    // onto the link's name would turn it into a plain file and leave real.wav old.
    fs::create_symlink("real.wav", target);
    ASSERT_TRUE(writeWholeFile(target, {'n', 'e', 'w'}));
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(readText(dir / "real.wav"), "new");
}

TEST_F(OutputFileTest, DevicesAreWrittenDirectlyAndNeverRemoved) {
    OutputFile output;
    ASSERT_TRUE(openOutputFile(output, "/dev/null"));
    EXPECT_TRUE(output.temporary.empty());
    writeOutput(output, "x", 1);
    EXPECT_TRUE(closeOutput(output));

    // /dev/full opens like any device but fails writes with "no space left", so the error has to
    // come out by the close at the latest.
    ASSERT_TRUE(openOutputFile(output, "/dev/full"));
    std::vector<char> bytes(1 << 16, 'x');
    writeOutput(output, bytes.data(), bytes.size());
    EXPECT_FALSE(closeOutput(output));
    EXPECT_NE(output.error, 0);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(OutputFileTest, AFolderThatCannotBeWrittenGivesTheSystemsReason) {
    OutputFile output;
    EXPECT_FALSE(openOutputFile(output, (dir / "missing" / "take.wav").string()));
    EXPECT_EQ(output.error, ENOENT);
    EXPECT_EQ(systemErrorText(output.error), "No such file or directory");
}

// Sameness is that of the file, not of the path's text: a detour through ".", a symbolic link and
// a hard link all count. A path with no file behind it is simply not the same, even beside an
// existing one.
TEST_F(OutputFileTest, TheSameFileIsRecognisedThroughEveryName) {
    writeText(target, "song");
    writeText(dir / "other.wav", "other");
    fs::create_symlink("take.wav", dir / "link.wav");
    fs::create_hard_link(target, dir / "hard.wav");
    const std::string here = (dir / "." / "take.wav").string();
    EXPECT_TRUE(isSameFile(target, target));
    EXPECT_TRUE(isSameFile(target, here));
    EXPECT_TRUE(isSameFile(target, dir / "link.wav"));
    EXPECT_TRUE(isSameFile(target, dir / "hard.wav"));
    EXPECT_FALSE(isSameFile(target, dir / "other.wav"));
    EXPECT_FALSE(isSameFile(target, dir / "missing.wav"));
}

}  // namespace
