// The user-facing text of each kind of read failure.
#include "formats/read_song.h"

// Maps a SongReadError to a fixed phrase for the user; the exact cause travels separately in
// SongReadResult::detail. The strings are literals, so callers may keep the pointer and must not
// free it.
const char* songReadErrorText(SongReadError error) {
    switch (error) {
        case SongReadError::Ok:
            return "No error";
        case SongReadError::CannotOpen:
            return "The file cannot be read";
        case SongReadError::TooLarge:
            return "The song is too large";
        case SongReadError::UnknownFormat:
            return "Not a YM song";
        case SongReadError::UnsupportedFormat:
            return "This kind of YM file is not supported";
        case SongReadError::DamagedArchive:
            return "The LHA archive is damaged";
        case SongReadError::DepackingError:
            return "The packed song cannot be unpacked";
        case SongReadError::DamagedSong:
            return "The song is damaged";
        case SongReadError::OutOfMemory:
            return "Out of memory";
    }
    // Reached by a number outside the enum, such as 99 cast to SongReadError, so the caller still
    // gets a string.
    return "Unknown error.";
}
