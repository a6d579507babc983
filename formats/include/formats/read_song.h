// Reading a song file of any supported kind into a song record: the
// container is recognised (LHA archive or the member itself), the member
// unpacked and checked, and its format read by the table of formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/song_record.h"

// The largest member (unpacked song) or unpacked file the reader takes: an
// lh5 stream of a few kilobytes can declare gigabytes, so a member declared
// above this is refused before anything is allocated for it.
inline constexpr uint64_t kMaxSongBytes = 256ull * 1024 * 1024;

enum class SongReadError : int {
    Ok = 0,
    CannotOpen = 1,     // the file cannot be opened or read
    TooLarge = 2,       // the file or its member is above kMaxSongBytes
    UnknownFormat = 3,  // neither an LHA archive nor a known song
    UnsupportedFormat =
        4,  // a known kind this path does not play (YM4, mixed sample, tracker; LHA level 3, other methods)
    DamagedArchive = 5,  // the LHA header is cut short or contradicts itself
    DepackingError = 6,  // the packed data do not unpack, or their CRC-16 differs
    DamagedSong = 7,     // the song's header or data lie (sizes, counts, texts, clock, rate, loop)
    OutOfMemory = 8,
};

struct SongReadResult {
    SongReadError error = SongReadError::Ok;
    std::string detail;  // what exactly is wrong, for the message
};

// How much of a song the reader lays out: everything, or all but the frames
// (frameCount set, frames left empty) for callers that only describe the
// song. Both read and check the file alike: the same failures either way.
enum class SongReadDepth : int { Whole, Summary };

// Reads path into song (replaced as a whole; left empty on failure).
SongReadResult readSongFile(const char* path, SongRecord& song, SongReadDepth depth = SongReadDepth::Whole);
// The same from a file's bytes already in memory. memberLimit lowers the
// cap for callers that must stay small (the fuzz target).
SongReadResult readSongBytes(const uint8_t* bytes, size_t size, SongRecord& song,
                             uint64_t memberLimit = kMaxSongBytes);
// The same from a member already unpacked (its magic first).
SongReadResult readSongMember(const uint8_t* bytes, size_t size, SongRecord& song);

// About the most memory reading path takes (its member's size as declared,
// or the file's, within the cap), from its first bytes alone: for callers
// that read many songs at once. A file that is not a regular file counts as
// the cap.
uint64_t songMemoryNeed(const char* path);

// The user-facing text of a kind of failure.
const char* songReadErrorText(SongReadError error);
