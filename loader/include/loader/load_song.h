// Loading a song: the current song goes, the file's archive is read and
// unpacked, and the song image is built from its member.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/song_types.h"
#include "emulator/chip_emulator.h"

LoadError loadSong(ChipEmulator& chip, SongImage& song, const char* path);
// The same load from an archive already in memory (tests, fuzzing, tools).
LoadError loadSongFromMemory(ChipEmulator& chip, SongImage& song, const uint8_t* bytes, size_t length);

// The user-facing text of a load result.
const char* loadErrorText(LoadError error);
// The same, with the system's reason when the file would not open (it may
// exist but be unreadable, a link loop, a name too long).
std::string describeLoadFailure(LoadError error, const char* path);
