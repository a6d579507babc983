// The step runner: polled by a Qt timer, which fires inside the presenter's
// waits, so each step runs while the program's message loop is idle.
#include "tests/desktop/session_driver.h"

#include <windows.h>

void SessionDriver::step(std::string name, std::function<bool()> ready, std::function<void()> act,
                         std::chrono::milliseconds timeout) {
    steps_.push_back(Step{std::move(name), std::move(ready), std::move(act), timeout});
}

void SessionDriver::pause(std::string name, std::chrono::milliseconds length) {
    auto* since = &since_;
    step(
        std::move(name), [since, length] { return Clock::now() - *since >= length; }, [] {},
        length + std::chrono::seconds(20));
}

void SessionDriver::fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    steps_.clear();
    timer_.stop();
    PostQuitMessage(1);
}

void SessionDriver::start() {
    since_ = Clock::now();
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start(20);
}

void SessionDriver::tick() {
    if (steps_.empty()) return timer_.stop();
    Step current = steps_.front();
    if (current.ready()) {
        steps_.pop_front();
        current.act();
        since_ = Clock::now();
    } else if (Clock::now() - since_ > current.timeout) {
        fail("timed out waiting: " + current.name);
    }
}
