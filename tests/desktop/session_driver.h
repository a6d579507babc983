// Drives the running desktop program from inside its own event loop: a list
// of steps, each waiting for its condition and then acting on the real
// widgets. A step that waits too long fails the session and ends the program.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>

#include <QTimer>

class SessionDriver {
public:
    using Clock = std::chrono::steady_clock;

    // Runs act once ready() holds; fails the session after timeout.
    void step(std::string name, std::function<bool()> ready, std::function<void()> act,
              std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Waits the given time after the previous step acted.
    void pause(std::string name, std::chrono::milliseconds length);
    // Ends the session now: the failure is recorded and the program told to quit.
    void fail(const std::string& why);

    void start();
    bool finished() const { return steps_.empty() && failure_.empty(); }
    const std::string& failure() const { return failure_; }

private:
    struct Step {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act;
        std::chrono::milliseconds timeout;
    };
    void tick();

    std::deque<Step> steps_;
    QTimer timer_;
    Clock::time_point since_;
    std::string failure_;
};
