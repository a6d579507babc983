// The emulation settings a song is exported (or rendered) with, as the
// command line or the desktop player chose them, and how they reach either
// engine: the classic emulator's setters, or the song player's settings.
#pragma once

#include "common/song_types.h"
#include "emulator/chip_emulator.h"
#include "playback/song_player.h"

struct SettingChoices {
    int waveform = Square;
    int volumeCurve = Logarithm;
    int drumWidth = 8;
    // The song player's voices on (1) or off (0); the classic loader's
    // path plays all three, as the command line never turns one off.
    int voiceEnabled[3] = {1, 1, 1};
};

void applySettings(ChipEmulator& chip, const SettingChoices& settings);
PlayerSettings playerSettings(const SettingChoices& settings);
// The choices a player's settings stand for (a desktop player's export).
SettingChoices settingChoicesFor(const PlayerSettings& settings);
