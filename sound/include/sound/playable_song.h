// Songs as the players take them: any YM song file, and, where the
// emulated Atari ST is built, an SNDH song's subtune ("song.sndh#2"), read
// into one song record; the entries a file makes in a list; and how long an
// SNDH record plays. The player core and the list's details read songs here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/read_song.h"
#include "formats/song_record.h"
#include "sound/song_length.h"
#include "sound/sound_settings.h"

// Reads the song a path names into song (replaced as a whole).
SongReadResult readPlayableSong(const std::string& path, SongRecord& song,
                                SongReadDepth depth = SongReadDepth::Whole);
// Reads a song file's bytes: an SNDH song (its default subtune) or any YM song.
SongReadResult readPlayableBytes(const uint8_t* bytes, size_t size, SongRecord& song);
// An SNDH record made to stand for another subtune of its song (1-based);
// false, leaving it as it was, for a subtune the song has not or a record
// that is not an SNDH song's.
bool chooseSndhSubtune(SongRecord& song, int subtune);

// The file a path names: the path itself, or without its "#N" where it
// names an SNDH song's subtune.
std::string playableFileOf(const std::string& path);
// Whether a regular file begins as an SNDH song the players play.
bool isPlayableSndhFile(const std::string& path);

// The list entries a path stands for: one per subtune of an SNDH song
// named without a subtune ("song.sndh#1" ... "#N"), else the path itself.
std::vector<std::string> playlistEntriesOf(const std::string& path);

// An SNDH record's length at `rate` and its fade, with the settings' fade
// (see sndh_sound.h); false for any other record, whose frames decide.
bool sndhRecordLength(const SongRecord& song, const SoundSettings& settings, uint32_t rate, int64_t& samples,
                      SongFade& fade);
