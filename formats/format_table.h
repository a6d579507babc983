// The table of song formats: for each, a "does this look like me" test on
// the member's first bytes and a reader into the song record. Adding a
// format is one file and one row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/read_song.h"

struct SongFormatEntry {
    const char* name;
    bool (*looksLike)(const uint8_t* bytes, size_t size);
    SongReadResult (*read)(const uint8_t* bytes, size_t size, SongRecord& song);
};

// The rows, and their number.
extern const SongFormatEntry kSongFormats[];
extern const size_t kSongFormatCount;

// The readers, one file each.
bool looksLikeYm2(const uint8_t* bytes, size_t size);
bool looksLikeYm3(const uint8_t* bytes, size_t size);
SongReadResult readClassicSong(const uint8_t* bytes, size_t size, SongRecord& song);
bool looksLikeYm3b(const uint8_t* bytes, size_t size);
SongReadResult readYm3bSong(const uint8_t* bytes, size_t size, SongRecord& song);
bool looksLikeYm5(const uint8_t* bytes, size_t size);
bool looksLikeYm6(const uint8_t* bytes, size_t size);
SongReadResult readYm56Song(const uint8_t* bytes, size_t size, SongRecord& song);
bool looksLikeRefusedFormat(const uint8_t* bytes, size_t size);
SongReadResult refuseFormat(const uint8_t* bytes, size_t size, SongRecord& song);

// True when the member begins with the four bytes of magic.
bool hasMagic(const uint8_t* bytes, size_t size, const char* magic);
