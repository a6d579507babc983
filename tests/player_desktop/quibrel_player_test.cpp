// The real program, offscreen, with SDL's disk driver as the sound card:
// a song named on its command line is heard as the render command renders
// it, sample for sample, from its first sample on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/player/player_harness.h"

namespace {

namespace fs = std::filesystem;

const std::string kPlayer = QUIBREL_PLAYER;

// Raw 16-bit little-endian samples, SDL's silence before our first sample
// (the device starts paused for one buffer) left out.
std::vector<int16_t> capturedSamples(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    size_t lead = 0;
    while (lead < samples.size() && samples[lead] == 0) ++lead;
    return {samples.begin() + static_cast<std::ptrdiff_t>(lead), samples.end()};
}

// A run of the program in a folder of its own (its settings there too),
// ended by SIGTERM once the capture holds enough.
class ProgramRun {
public:
    ProgramRun() : dir_(fs::temp_directory_path() / ("quibrel-player-" + std::to_string(getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "config");
    }
    ~ProgramRun() {
        stop();
        fs::remove_all(dir_);
    }

    void start(const std::vector<std::string>& songs) {
        pid_ = fork();
        if (pid_ != 0) return;
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", capture().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(kPlayer.c_str())};
        for (const std::string& song : songs) argv.push_back(const_cast<char*>(song.c_str()));
        argv.push_back(nullptr);
        execv(kPlayer.c_str(), argv.data());
        _exit(127);
    }

    bool waitForSamples(size_t count, std::chrono::seconds most) const {
        const auto deadline = std::chrono::steady_clock::now() + most;
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code error;
            const uintmax_t size = fs::file_size(capture(), error);
            if (!error && size >= 2 * count + 65536) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    std::string capture() const { return (dir_ / "capture.raw").string(); }

private:
    fs::path dir_;
    pid_t pid_ = -1;
};

TEST(QuibrelPlayer, PlaysASongFromTheCommandLineAsRenderDoes) {
    constexpr size_t kHeard = 22050 * 3;
    ProgramRun run;
    run.start({kDemoYm3});
    ASSERT_TRUE(run.waitForSamples(kHeard, std::chrono::seconds(30)));
    run.stop();
    const std::vector<int16_t> heard = capturedSamples(run.capture());
    ASSERT_GE(heard.size(), kHeard);
    Reference reference(kDemoYm3);
    reference.renderTo(static_cast<int64_t>(kHeard));
    // The song's silence is the chip's lowest level, not SDL's zero.
    ASSERT_NE(reference.samples[0], 0);
    EXPECT_TRUE(std::equal(reference.samples.begin(), reference.samples.end(), heard.begin()));
}

}  // namespace
