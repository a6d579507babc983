// SNDH songs (Atari ST replay programs) through the formats path's safe file
// reading: known by their first bytes, read with their tags. Playing them
// takes an emulated Atari ST (sound/ plays a record holding the song); the
// YM readers report an SNDH file as a kind they do not play.
#pragma once

#include "formats/read_song.h"
#include "sndh/sndh_song.h"

// A regular file whose first bytes are an SNDH song's or Pack-Ice's (a
// pipe or device is never opened to look).
bool isSndhFile(const char* path);
// Reads the file (Pack-Ice unpacked) and its tags; a failure in the
// formats path's codes with the SNDH reader's words.
SongReadResult readSndhFile(const char* path, SndhSong& song);
// The same for a file's bytes already in memory.
SongReadResult readSndhBytes(const uint8_t* bytes, size_t size, SndhSong& song);
