// A private session bus for a test (dbus-daemon started and ended by the
// test itself) and the real quibrel-player run on it, offscreen, with SDL's
// disk driver as its sound card and its settings in a folder of its own.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

// Raw 16-bit little-endian samples, SDL's silence before the player's first
// sample (the device starts paused for one buffer) left out.
inline std::vector<int16_t> capturedSamples(const fs::path& path) {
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

// A folder of the run's own, removed at the end.
class RunFolder {
public:
    RunFolder() {
        static int runs = 0;
        dir_ = fs::temp_directory_path() /
               ("quibrel-player-" + std::to_string(getpid()) + "-" + std::to_string(++runs));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "config");
    }
    ~RunFolder() { fs::remove_all(dir_); }
    fs::path operator/(const std::string& name) const { return dir_ / name; }

private:
    fs::path dir_;
};

// A session saved with the classic engine chosen, for the runs that compare
// what is heard with the classic render (a fresh session plays hi-fi).
inline void saveClassicEngineSession(const RunFolder& folder) {
    fs::create_directories(folder / "config" / "quibrel");
    std::ofstream(folder / "config" / "quibrel" / "quibrel-player.conf") << "[General]\nengine=0\n";
}

// The program, started by fork and exec, ended by SIGTERM.
class PlayerProcess {
public:
    PlayerProcess(const RunFolder& folder, const std::string& capture = "capture.raw")
        : config_(folder / "config"), capture_(folder / capture) {}
    ~PlayerProcess() { stop(); }

    void start(const std::vector<std::string>& songs) {
        pid_ = fork();
        if (pid_ != 0) return;
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", capture_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(program().c_str())};
        for (const std::string& song : songs) argv.push_back(const_cast<char*>(song.c_str()));
        argv.push_back(nullptr);
        execv(program().c_str(), argv.data());
        _exit(127);
    }

    // The exit status once it ends by itself within most, or -1.
    int waitForExit(std::chrono::seconds most) {
        const auto deadline = std::chrono::steady_clock::now() + most;
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

    bool waitForSamples(size_t count, std::chrono::seconds most) const {
        const auto deadline = std::chrono::steady_clock::now() + most;
        while (std::chrono::steady_clock::now() < deadline) {
            if (capturedSamples(capture_).size() >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

    std::vector<int16_t> captured() const { return capturedSamples(capture_); }

private:
    static const std::string& program() {
        static const std::string path = QUIBREL_PLAYER;
        return path;
    }

    fs::path config_;
    fs::path capture_;
    pid_t pid_ = -1;
};

// dbus-daemon on a private bus, its address in DBUS_SESSION_BUS_ADDRESS
// for this process and the programs it starts.
class PrivateBus {
public:
    PrivateBus() {
        FILE* daemon = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        if (daemon == nullptr) return;
        char line[512] = {};
        if (std::fgets(line, sizeof line, daemon) != nullptr) address_ = line;
        if (std::fgets(line, sizeof line, daemon) != nullptr) pid_ = std::atoi(line);
        pclose(daemon);
        while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) address_.pop_back();
        if (!address_.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }
    ~PrivateBus() {
        if (pid_ > 0) kill(pid_, SIGTERM);
    }
    bool running() const { return !address_.empty() && pid_ > 0; }
    const std::string& address() const { return address_; }

private:
    std::string address_;
    pid_t pid_ = -1;
};
