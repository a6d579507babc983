// The front for pipes and logs: no control sequences, one line per song
// start and end as the song is heard.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "play_front.h"
#include "play_signals.h"
#include "play_text.h"

// Turns player events into the run's outcome and, off a terminal, into log lines. runLineFront
// polls: it checks for an ending signal, then for a lost device, then takes the waiting events and
// gives each one first to noteEvent and then to printEvent. The terminal front fills its outcome
// through noteEvent too, and the reachedEnd it sets is what stops the loop here.
void noteEvent(const PlayerEvent& event, PlayOutcome& outcome) {
    switch (event.kind) {
        case PlayerEventKind::SongStarted:
            outcome.playedAny = true;
            break;
        case PlayerEventKind::SongFailed: {
            // A looping list meets a broken file once a pass: listed once.
            const std::string line = failureLine(event);
            if (std::find(outcome.failures.begin(), outcome.failures.end(), line) == outcome.failures.end())
                outcome.failures.push_back(line);
            break;
        }
        case PlayerEventKind::PlaylistEnded:
            outcome.reachedEnd = true;
            break;
        case PlayerEventKind::SongEnded:
            break;
    }
}

namespace {

void printEvent(const PlayerEvent& event, const PlayerCore& core, const SoundSettings& sound) {
    const int size = core.playlist().size();
    const int rate = core.sampleRate();
    if (event.kind == PlayerEventKind::SongStarted) {
        const std::string machine = soundMachineText(sound, event.song.clockHz);
        std::printf("%s\n", startLine(event.song, size, rate, machine).c_str());
    } else if (event.kind == PlayerEventKind::SongEnded) {
        std::printf("%s\n", endLine(event.song, size, event.playedSamples, rate).c_str());
    } else if (event.kind == PlayerEventKind::SongFailed) {
        // Keeps the order when both streams go to the same place: starts and ends already printed
        // come out before this failure.
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", failureLine(event).c_str());
    }
    // Into a pipe or file, standard output is buffered in blocks; without the flush a reader would
    // see the lines late.
    std::fflush(stdout);
}

}  // namespace

void runLineFront(PlayerCore& core, const SoundOutput& output, const SoundSettings& sound,
                  PlayOutcome& outcome) {
    while (!outcome.reachedEnd) {
        if ((outcome.signal = endingSignal()) != 0) return;
        if (output.lost(outcome.lost)) return;
        for (const PlayerEvent& event : core.takeEvents()) {
            noteEvent(event, outcome);
            printEvent(event, core, sound);
        }
        // Skipped once the end is noted, so the loop leaves at once.
        if (!outcome.reachedEnd) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
