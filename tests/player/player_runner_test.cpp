// The engine thread's start: the caller (a window's thread) returns at once
// and the first song is read on the engine's thread. A FIFO as the first
// song shows it: start() used to read it first and wait until something
// wrote to the FIFO. And its rest: the device closed once nothing has been
// heard for 5 s of the device's time, opened again on play, with the song
// going on from the sample after the pause.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "player/player_core.h"
#include "player/player_runner.h"
#include "player/sound_output.h"
#include "tests/player/fifo_guard.h"
#include "tests/player/player_harness.h"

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

// A device pulled by hand that notes when the runner closes and opens it.
// It records: a pull waits for what the engine is still rendering, so that
// what it takes does not depend on how busy the machine is.
class RestingOutput final : public SoundOutput {
public:
    bool start(int, SampleFeed& feed, std::string&) override {
        feed_ = &feed;
        return true;
    }
    void play() override {}
    void stop() override { feed_ = nullptr; }
    void suspend() override { resting = true; }
    void resume() override {
        resting = false;
        ++resumes;
    }
    int bufferSamples() const override { return 0; }
    bool lost(std::string&) const override { return false; }

    void pullNow(int count) {
        const size_t at = captured.size();
        captured.resize(at + static_cast<size_t>(count));
        feed_->pullRendered(captured.data() + at, count);
    }

    std::atomic<bool> resting{false};
    std::atomic<int> resumes{0};
    std::vector<int16_t> captured;

private:
    SampleFeed* feed_ = nullptr;
};

bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

// The runner has carried out every command sent so far and what follows
// them: the list handed over again unchanged shows in the view once the
// engine has taken it, and a second time shows that the engine's turn
// after the first is over. The song heard goes on sample for sample.
void settled(PlayerCore& core) {
    for (int edit = 0; edit < 2; ++edit) {
        const uint32_t version = core.view().song.listVersion + 1;
        core.replacePlaylist(core.playlist(), {0});
        ASSERT_TRUE(waitFor([&] { return core.view().song.listVersion == version; }));
    }
}

struct RestCase {
    const char* name;
    int heldSamples;  // pulled while paused
    bool rests;
};

class PlayerRunnerRest : public ::testing::TestWithParam<RestCase> {};

// Paused, the device holds the last sample; once it has held 5 s of it the
// runner closes it, and opens it again on play. The song goes on from the
// sample after the pause.
TEST_P(PlayerRunnerRest, ClosesTheDeviceOnlyAfterFiveSecondsOfPause) {
    PlayerCore core(Playlist({kDemoYm3}, {}), {});
    RestingOutput output;
    PlayerRunner runner(core, output);
    std::string error;
    ASSERT_TRUE(runner.start(error)) << error;
    ASSERT_TRUE(waitFor([&] { return core.view().hasSong; }));
    output.pullNow(2048);  // less than the engine renders ahead at once
    core.setPaused(true);
    for (int held = 0; held < GetParam().heldSamples; held += 512) output.pullNow(512);
    settled(core);
    EXPECT_EQ(output.resting, GetParam().rests);
    EXPECT_TRUE(std::all_of(output.captured.begin() + 2048, output.captured.end(), [&](int16_t s) {
        return s == output.captured[2047];
    })) << "held while paused";
    core.setPaused(false);
    ASSERT_TRUE(waitFor([&] { return !output.resting; }));
    EXPECT_EQ(output.resumes, GetParam().rests ? 1 : 0);
    const size_t from = output.captured.size();
    output.pullNow(2048);
    runner.stop();
    Reference reference(kDemoYm3);
    reference.renderTo(4096);
    EXPECT_TRUE(
        std::equal(reference.samples.begin(), reference.samples.begin() + 2048, output.captured.begin()));
    EXPECT_TRUE(std::equal(reference.samples.begin() + 2048, reference.samples.end(),
                           output.captured.begin() + static_cast<std::ptrdiff_t>(from)))
        << "on from the sample after the pause";
}

INSTANTIATE_TEST_SUITE_P(Pauses, PlayerRunnerRest,
                         ::testing::Values(RestCase{"shorter", 5 * 22050 - 512, false},
                                           RestCase{"five_seconds", 5 * 22050, true},
                                           RestCase{"longer", 8 * 22050, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The list heard to its end rests too, and a song played again opens the device.
TEST(PlayerRunnerRest, TheEndOfTheListRestsUntilASongIsPlayed) {
    PlayerOptions options;
    options.queueSamples = 1 << 16;  // the short song rendered in a few turns
    PlayerCore core(Playlist({kFormats + "ym5-plain.ym"}, {}), options);
    RestingOutput output;
    PlayerRunner runner(core, output);
    std::string error;
    ASSERT_TRUE(runner.start(error)) << error;
    ASSERT_TRUE(waitFor([&] {
        output.pullNow(512);
        return core.finished();
    }));
    for (int held = 0; held < 5 * 22050; held += 512) output.pullNow(512);
    core.wake();
    ASSERT_TRUE(waitFor([&] { return output.resting.load(); }));
    core.playEntry(0);
    ASSERT_TRUE(waitFor([&] { return !output.resting; }));
    EXPECT_EQ(output.resumes, 1);
    runner.stop();
}

}  // namespace
