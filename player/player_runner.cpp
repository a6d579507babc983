// The engine thread: service the core when a command arrives, and at least
// every 10 ms, well inside the queue the core keeps ahead.
#include "player/player_runner.h"

#include <chrono>

namespace {

constexpr auto kServiceInterval = std::chrono::milliseconds(10);

}  // namespace

PlayerRunner::PlayerRunner(PlayerCore& core, SoundOutput& output) : core_(core), output_(output) {}

PlayerRunner::~PlayerRunner() {
    stop();
}

bool PlayerRunner::start(std::string& error) {
    if (started_) return true;
    core_.service();
    if (!output_.start(core_.sampleRate(), core_, error)) return false;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    started_ = true;
    return true;
}

void PlayerRunner::run() {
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
