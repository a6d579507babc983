// The exit statuses of quibrel-cli, one per kind of failure, and the text
// that documents them in --help.
#pragma once

#include "song_export/export_status.h"

inline constexpr int kExitFailure = 1;  // the input to pack cannot be read or packed
inline constexpr int kExitUsage = 2;
inline constexpr int kExitBatchFailures = 5;  // some songs of a batch export failed

// play: the sound device cannot be opened (or stops), no song can be
// played, some songs could not be read (the others played), the player
// failed (out of memory).
inline constexpr int kExitNoSound = 30;
inline constexpr int kExitNothingPlayed = 31;
inline constexpr int kExitSongsSkipped = 32;
inline constexpr int kExitPlayerFailed = 33;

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
    "  6   --engine hifi: the hi-fi engine cannot play the song (its chip clock is\n"
    "      too slow for its frame rate: frames shorter than a chip step)\n"
    "  21  the song cannot be read: the file cannot be opened or read\n"
    "  22  the song cannot be read: file or member above 256 MiB\n"
    "  23  the song cannot be read: not a YM song or LHA archive\n"
    "  24  the song cannot be read: a kind of file not supported (YM4, mixed\n"
    "      sample or tracker songs, LHA level 3, LHA methods but -lh5-/-lh0-)\n"
    "  25  the song cannot be read: the LHA archive's header is damaged\n"
    "  26  the song cannot be read: the packed data are damaged or fail their CRC\n"
    "  27  the song cannot be read: its header or data lie (counts, sizes,\n"
    "      texts, clock, rate, loop frame)\n"
    "  28  the song cannot be read: out of memory\n"
    "With --classic, the classic program's loader instead:\n"
    "  11  the song cannot be loaded: out of memory\n"
    "  12  the song cannot be loaded: depacking error (damaged data or CRC)\n"
    "  13  the song cannot be loaded: not a YM2/YM3 song\n"
    "  14  the song cannot be loaded: file not found\n"
    "  15  the song cannot be loaded: archive header corrupted\n"
    "play:\n"
    "  30  no sound output: the sound device cannot be opened or stopped (SDL's\n"
    "      reason is printed)\n"
    "  31  no song can be played: none found, or none can be read\n"
    "  32  some songs could not be read (they are listed; the others played)\n"
    "  33  the player failed (out of memory)\n"
    "Interrupted by SIGINT or SIGTERM (play: also SIGHUP, the terminal closing), it\n"
    "removes its unfinished output, puts the terminal back, and ends as the signal\n"
    "does (a shell shows 130, 143 or 129).\n";
