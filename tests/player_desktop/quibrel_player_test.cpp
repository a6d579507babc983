// The real program, offscreen, with SDL's disk driver as the sound card:
// a song named on its command line is heard as the render command renders
// it, sample for sample, from its first sample on (without a session bus,
// which it does without).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/player/player_harness.h"
#include "tests/player_desktop/player_bus.h"

namespace {

TEST(QuibrelPlayer, PlaysASongFromTheCommandLineAsRenderDoes) {
    constexpr size_t kHeard = 22050 * 3;
    RunFolder folder;
    // No session bus: the program runs on its own.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (folder / "no-bus").string()).c_str(), 1);
    PlayerProcess run(folder);
    run.start({kDemoYm3});
    ASSERT_TRUE(run.waitForSamples(kHeard, std::chrono::seconds(30)));
    run.stop();
    const std::vector<int16_t> heard = run.captured();
    ASSERT_GE(heard.size(), kHeard);
    Reference reference(kDemoYm3);
    reference.renderTo(static_cast<int64_t>(kHeard));
    // The song's silence is the chip's lowest level, not SDL's zero.
    ASSERT_NE(reference.samples[0], 0);
    EXPECT_TRUE(std::equal(reference.samples.begin(), reference.samples.end(), heard.begin()));
}

}  // namespace
