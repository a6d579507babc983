// The exit statuses of quibrel-cli, one per kind of failure, and the text
// that documents them in --help.
#pragma once

#include "common/song_types.h"

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the input to pack cannot be read or packed
inline constexpr int kExitUsage = 2;
inline constexpr int kExitOutput = 3;         // the output cannot be created or written
inline constexpr int kExitTooLong = 4;        // the song is too long for a WAV file
inline constexpr int kExitBatchFailures = 5;  // some songs of a batch export failed

// A song that fails to load exits with 10 + its load result:
// 11 out of memory, 12 depacking error, 13 bad format, 14 not found, 15 corrupted.
inline constexpr int kExitLoadBase = 10;

inline int loadExitStatus(LoadError error) {
    return kExitLoadBase + static_cast<int>(error);
}

inline constexpr const char* kExitStatusHelp =
    "Exit status:\n"
    "  0   success\n"
    "  1   the member to pack cannot be read or packed\n"
    "  2   wrong usage\n"
    "  3   the output cannot be created or written, or is the input itself (an\n"
    "      existing file is left as it was, and no partial file is left)\n"
    "  4   the song is too long for a WAV file\n"
    "  5   export --output-dir: some songs failed (each is reported, the others\n"
    "      are written)\n"
    "  11  the song cannot be loaded: out of memory\n"
    "  12  the song cannot be loaded: depacking error (damaged data or CRC)\n"
    "  13  the song cannot be loaded: not a YM2/YM3 song\n"
    "  14  the song cannot be loaded: file not found\n"
    "  15  the song cannot be loaded: archive header corrupted\n"
    "Interrupted by SIGINT or SIGTERM, it removes its unfinished output and ends\n"
    "as the signal does (a shell shows 130 or 143).\n";
