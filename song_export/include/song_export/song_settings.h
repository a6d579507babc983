// The emulation settings a song is exported (or rendered) with, as the
// command line or the desktop player chose them, and how they reach the
// classic emulator's setters (the song player takes them as they are).
#pragma once

#include "common/song_types.h"
#include "emulator/chip_emulator.h"
#include "playback/song_player.h"

// The same four choices as the song player's settings; the classic
// loader's path plays all three voices, as the command line never turns
// one off.
using SettingChoices = PlayerSettings;

void applySettings(ChipEmulator& chip, const SettingChoices& settings);
