// quibrel-cli play: songs, folders and lists played through the sound card
// by the player core, with a terminal front (keys, a status area redrawn in
// place) or, off a terminal, one line per song.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "../commands.h"
#include "../hifi_commands.h"

struct PlayOptions {
    SettingChoices settings;
    std::vector<std::string> songs;  // files, folders, "-" for a list on standard input
    bool recursive = false;
    bool loop = false;
    bool shuffle = false;
    bool once = false;
    double gainDb = 0.0;
    // The engine (hi-fi at 44.1 or 48 kHz by default, or classic) and how songs end.
    EngineChoices engine{defaultSoundSettings(SoundUse::Listening)};
};

// Registers the command; addSettings adds the emulation options the other
// song commands take.
CLI::App* addPlayCommand(CLI::App& app, PlayOptions& options,
                         void (*addSettings)(CLI::App&, SettingChoices&));

int runPlay(const PlayOptions& options);
