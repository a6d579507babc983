// The engine thread: it services the core as soon as a command arrives, and
// every 40 ms to render ahead: the queue holds about 140 ms, so the output
// (taking 23 ms at a time) finds it full enough, and few wake-ups keep the
// player's share of a core small.
#include "player/player_runner.h"

#include <chrono>

namespace {

constexpr auto kServiceInterval = std::chrono::milliseconds(40);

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
    thread_ = std::thread([this] { run(); });
    if (!output_.start(core_.sampleRate(), core_, error)) {
        stopping_ = true;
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

void PlayerRunner::run() {
    core_.service();
    ready();
    while (!stopping_) {
        core_.waitForWork(kServiceInterval);
        if (stopping_) break;
        core_.service();
    }
}

void PlayerRunner::stop(bool drain) {
    if (!started_) return;
    if (drain) {
        const int rate = core_.sampleRate();
        const int held = output_.bufferSamples();
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * 1000 * held / rate + 10));
    }
    stopping_ = true;
    core_.wake();
    thread_.join();
    output_.stop();
    started_ = false;
}
