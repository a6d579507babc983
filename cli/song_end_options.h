// How a song ends on the command line, declared once for export and play:
// --loops N and --fade SECONDS into the sound settings, and for the players
// --forever.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "sound/sound_settings.h"

// Adds --loops (under loopNames: play keeps its older --repeat too) and
// --fade; `needs` opens their help with what they need, if anything.
void addSongEndOptions(CLI::App& command, SoundSettings& sound, const std::string& loopNames,
                       const std::string& needs);
// Adds --forever, which neither --loops nor --fade goes with: the players
// only, as an export must end.
void addForeverOption(CLI::App& command, SoundSettings& sound);
