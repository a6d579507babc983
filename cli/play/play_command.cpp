// quibrel-cli play: gathers the songs, starts the player core on SDL's
// sound output, runs the terminal front or the line front, and turns the
// run's end into the exit status.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <clocale>
#include <cstdio>
#include <exception>
#include <iostream>

#include "../exit_status.h"
#include "io/printable.h"
#include "play_command.h"
#include "play_front.h"
#include "play_signals.h"
#include "play_text.h"
#include "common/rates.h"
#include "player/player_runner.h"
#include "player/sdl_sound_output.h"
#include "player/song_end.h"
#include "player/song_paths.h"
#include "sound/sound_source.h"

namespace {

PlayerOptions playerOptionsFor(const PlayOptions& options) {
    PlayerOptions player;
    player.settings = options.settings;
    player.end = songEndFor(options.engine.sound);
    player.gainDb = options.gainDb;
    player.source = soundSourceFactory(options.engine.sound);
    if (options.engine.sound.engine == SoundEngine::Hifi) {
        // The same time ahead of the output as at the classic engine's rate.
        const double scale = static_cast<double>(soundRate(options.engine.sound)) / kSampleRate;
        player.queueSamples = static_cast<int>(player.queueSamples * scale);
        player.spliceMarginSamples = static_cast<int>(player.spliceMarginSamples * scale);
    }
    return player;
}

// Before the device opens: a list with nothing that can be played.
int reportNothingPlayable(PlayerCore& core) {
    for (const PlayerEvent& event : core.takeEvents())
        if (event.kind == PlayerEventKind::SongFailed)
            std::fprintf(stderr, "%s\n", failureLine(event).c_str());
    std::fprintf(stderr, "quibrel-cli: none of the songs can be played\n");
    return kExitNothingPlayed;
}

// The front's failures (memory running out) end the run like any other
// way out: the terminal is put back before the reason is printed.
void runFront(PlayerCore& core, const SoundOutput& output, const PlayOptions& options, bool listOnInput,
              PlayOutcome& outcome) {
    auto terminal = openTerminalFront(listOnInput, options.engine.sound);
    try {
        if (terminal) {
            runTerminalFront(*terminal, core, output, options.once, outcome);
        } else {
            runLineFront(core, output, options.engine.sound, outcome);
        }
    } catch (const std::exception& error) {
        outcome.failed = error.what();
    }
    if (!terminal) return;
    terminal.reset();
    // The status area is gone with the terminal's screen: the songs that
    // could not be read are listed once more where they stay.
    for (const std::string& line : outcome.failures) std::fprintf(stderr, "%s\n", line.c_str());
}

int exitStatusOf(const PlayOutcome& outcome) {
    if (!outcome.failed.empty()) {
        std::fprintf(stderr, "quibrel-cli: the player failed: %s\n", printable(outcome.failed).c_str());
        return kExitPlayerFailed;
    }
    if (!outcome.lost.empty()) {
        std::fprintf(stderr, "quibrel-cli: no sound output: %s\n", printable(outcome.lost).c_str());
        return kExitNoSound;
    }
    if (outcome.failures.empty()) return kExitOk;
    return outcome.playedAny ? kExitSongsSkipped : kExitNothingPlayed;
}

// Stops the engine and the sound output within most (and the drain). The
// engine may be inside a song's reading for a while (each FIFO waits up to
// half a second for its bytes): false when it has not come back, and the
// run then ends without it, as nothing of it is needed any more.
bool stopWithin(PlayerRunner& runner, bool drain, std::chrono::milliseconds most) {
    // Shared with the stopping thread, which may outlive this call.
    struct Stop {
        std::mutex lock;
        std::condition_variable done;
        bool stopped = false;
    };
    auto stop = std::make_shared<Stop>();
    std::thread stopper([stop, &runner, drain] {
        runner.stop(drain);
        std::lock_guard<std::mutex> guard(stop->lock);
        stop->stopped = true;
        stop->done.notify_one();
    });
    std::unique_lock<std::mutex> guard(stop->lock);
    if (!stop->done.wait_for(guard, most, [&] { return stop->stopped; })) {
        stopper.detach();
        return false;
    }
    guard.unlock();
    stopper.join();
    return true;
}

}  // namespace

int runPlay(const PlayOptions& options) {
    // Character classes from the environment, so that song texts show as
    // UTF-8 where the terminal does; numbers keep the C locale's form.
    std::setlocale(LC_CTYPE, "");
    catchEndingSignals();
    const bool listOnInput =
        std::find(options.songs.begin(), options.songs.end(), "-") != options.songs.end();
    SongPathOptions pathOptions;
    pathOptions.recursive = options.recursive;
    std::vector<std::string> paths = collectSongPaths(options.songs, pathOptions, &std::cin);
    if (paths.empty()) {
        std::fprintf(stderr, "quibrel-cli: no songs found in the files and folders given\n");
        return kExitNothingPlayed;
    }
    PlaylistOptions order;
    order.loop = options.loop;
    order.shuffle = options.shuffle;
    PlayerCore core(Playlist(std::move(paths), order), playerOptionsFor(options));
    core.service();
    if (core.finished()) return reportNothingPlayable(core);

    const std::unique_ptr<SoundOutput> output = makeSdlSoundOutput();
    PlayerRunner runner(core, *output);
    std::string error;
    if (!runner.start(error)) {
        std::fprintf(stderr, "quibrel-cli: no sound output: %s\n", printable(error).c_str());
        return kExitNoSound;
    }
    PlayOutcome outcome;
    runFront(core, *output, options, listOnInput, outcome);
    const bool drain = outcome.reachedEnd && outcome.signal == 0;
    if (!stopWithin(runner, drain, std::chrono::milliseconds(drain ? 5000 : 300))) {
        // The terminal is back; the engine is still in a song's reading.
        const int status = exitStatusOf(outcome);
        std::fflush(nullptr);
        endAsSignalOr(outcome.signal, status);
        std::_Exit(status);
    }
    return endAsSignalOr(outcome.signal, exitStatusOf(outcome));
}
