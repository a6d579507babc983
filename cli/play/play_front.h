// The two fronts of quibrel-cli play and what a run's end tells the
// command: whether any song played, the songs that could not be read, the
// signal that ended it, or the sound device lost on the way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "player/player_core.h"
#include "player/sound_output.h"
#include "sound/sound_settings.h"

struct PlayOutcome {
    bool playedAny = false;
    std::vector<std::string> failures;  // one failure line per song that could not be read
    int signal = 0;
    std::string lost;         // why the sound output stopped by itself
    std::string failed;       // why the player itself failed
    bool reachedEnd = false;  // the list ended (so the output may play out)
};

// Notes a heard event in the outcome.
void noteEvent(const PlayerEvent& event, PlayOutcome& outcome);

// Off a terminal: one line per song start and end on standard output, the
// songs that cannot be read on standard error, until the list ends.
// The machine each song plays as (sound) is named in its start line.
void runLineFront(PlayerCore& core, const SoundOutput& output, const SoundSettings& sound,
                  PlayOutcome& outcome);

// The terminal and the keyboard the terminal front works on.
class TerminalFront;

// Opens the terminal front when standard output is a terminal that can
// place the cursor and keys can be read from a terminal (standard input,
// or /dev/tty when standard input is taken by a list); null otherwise.
// Destroying it puts the terminal back as it was. With the hi-fi engine
// (sound) the waveform, curve and drum keys say they do not apply, and the
// song's machine is shown.
std::unique_ptr<TerminalFront, void (*)(TerminalFront*)> openTerminalFront(bool standardInputTaken,
                                                                           const SoundSettings& sound);

// Shows the run and answers keys until q, a signal, the device lost, or
// (with endAtLast) the end of the list.
void runTerminalFront(TerminalFront& front, PlayerCore& core, const SoundOutput& output, bool endAtLast,
                      PlayOutcome& outcome);
