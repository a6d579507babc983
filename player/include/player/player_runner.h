// Runs a player core: the engine on a thread of its own, woken by commands
// and, while the output takes samples, every few milliseconds to render
// ahead, and a sound output pulling from the core, closed while nothing has
// been heard for a few seconds (paused, the list at its end) and opened
// again on play. What a program (or a desktop front) starts and stops.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "player/player_core.h"
#include "player/sound_output.h"

class PlayerRunner {
public:
    PlayerRunner(PlayerCore& core, SoundOutput& output);
    ~PlayerRunner();
    PlayerRunner(const PlayerRunner&) = delete;
    PlayerRunner& operator=(const PlayerRunner&) = delete;

    // Starts the engine thread and opens the output, which plays once the
    // engine has rendered ahead the first time, so that a song is never
    // heard with a gap at its start; on failure (no sound device) error
    // says why.
    bool start(std::string& error);
    // Stops the engine and the output. With drain, first lets the output
    // play the samples it has already taken.
    void stop(bool drain = false);

private:
    void run();
    // Called once by each side; the second one starts the output.
    void ready();
    bool playing();
    std::chrono::milliseconds sleepFor();
    void rest();

    PlayerCore& core_;
    SoundOutput& output_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    bool started_ = false;
    std::mutex readyMutex_;
    int readySides_ = 0;                // the engine's first render, the output's opening
    std::atomic<bool> resting_{false};  // the output closed while nothing is heard
};
