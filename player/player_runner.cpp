// The engine thread: it services the core as soon as a command arrives, and
// while the output takes samples every 40 ms to render ahead: the queue
// holds about 140 ms, so the output (taking 23 ms at a time) finds it full
// enough, and few wake-ups keep the player's share of a core small. While
// nothing is to be heard (paused, the list heard to its end) it sleeps
// until a command; once that has lasted a few seconds of the device's time,
// it closes the device, whose thread would otherwise wake every buffer, and
// opens it again when there is something to hear. The pause is counted in
// what the device took, not on the wall clock, so that a loaded machine
// that starves the device does not close it sooner.
#include "player/player_runner.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr auto kServiceInterval = std::chrono::milliseconds(40);
constexpr int kRestSeconds = 5;  // of held sound before the device closes
constexpr auto kForever = std::chrono::hours(24);

}  // namespace

PlayerRunner::PlayerRunner(PlayerCore& core, SoundOutput& output) : core_(core), output_(output) {}

PlayerRunner::~PlayerRunner() {
    stop();
}

// The engine thread starts first and reads the first song while the
// device opens: the caller (a window's thread) never waits on a song file.
bool PlayerRunner::start(std::string& error) {
    if (started_) return true;
    stopping_ = false;
    readySides_ = 0;
    resting_ = false;
    core_.setRendering(true);
    thread_ = std::thread([this] { run(); });
    if (!output_.start(core_.sampleRate(), core_, error)) {
        stopping_ = true;
        core_.setRendering(false);
        core_.wake();
        thread_.join();
        return false;
    }
    started_ = true;
    ready();
    return true;
}

void PlayerRunner::ready() {
    std::lock_guard lock(readyMutex_);
    if (++readySides_ == 2) output_.play();
}

bool PlayerRunner::playing() {
    std::lock_guard lock(readyMutex_);
    return readySides_ == 2;
}

// How long the engine may sleep: a service interval while the output takes
// samples; while it is idle, until the device has held long enough to
// rest, or, resting, until a command.
std::chrono::milliseconds PlayerRunner::sleepFor() {
    int64_t held = 0;
    if (!core_.idle(held)) return kServiceInterval;
    if (resting_) return kForever;
    const int64_t rate = core_.sampleRate();
    const int64_t left = std::max<int64_t>(int64_t{kRestSeconds} * rate - held, 0);
    return std::chrono::milliseconds(left * 1000 / rate + 1);
}

// The device closed once idle has lasted, opened again once it has not.
void PlayerRunner::rest() {
    if (!playing()) return;
    int64_t held = 0;
    const bool idle = core_.idle(held);
    if (!resting_ && idle && held >= int64_t{kRestSeconds} * core_.sampleRate()) {
        output_.suspend();
        resting_ = true;
    } else if (resting_ && !idle) {
        output_.resume();
        resting_ = false;
    }
}

void PlayerRunner::run() {
    core_.service();
    ready();
    while (!stopping_) {
        core_.waitForWork(sleepFor());
        if (stopping_) break;
        core_.service();
        rest();
    }
}

void PlayerRunner::stop(bool drain) {
    if (!started_) return;
    if (drain && !resting_) {
        const int rate = core_.sampleRate();
        const int held = output_.bufferSamples();
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * 1000 * held / rate + 10));
    }
    stopping_ = true;
    core_.setRendering(false);
    core_.wake();
    thread_.join();
    output_.stop();
    started_ = false;
}
