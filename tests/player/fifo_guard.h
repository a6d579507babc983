// A FIFO for a test of code that must never wait on one, and a watcher
// that, past a bound, frees whatever waits to open or read it (opening it
// for writing ends a reader's wait): such a test fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class FifoGuard {
public:
    FifoGuard(std::string path, std::chrono::seconds most) : path_(std::move(path)) {
        made_ = mkfifo(path_.c_str(), 0600) == 0;
        watcher_ = std::thread([this, most] { watch(most); });
    }
    ~FifoGuard() {
        stop_ = true;
        watcher_.join();
        unlink(path_.c_str());
    }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool made() const { return made_; }
    // Something waited on the FIFO past the bound and had to be freed.
    bool hadToFree() const { return freed_; }

private:
    void watch(std::chrono::seconds most) {
        const auto deadline = std::chrono::steady_clock::now() + most;
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (std::chrono::steady_clock::now() < deadline) continue;
            const int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer < 0) continue;
            freed_ = true;
            close(writer);
        }
    }

    std::string path_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> freed_{false};
    std::thread watcher_;
};
