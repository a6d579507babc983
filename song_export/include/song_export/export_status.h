// What an export's failure is, as a number: the exit status quibrel-cli
// gives for it (its help lists them all), so that a batch reports each song
// as a single export would. The desktop player shows the texts alone.
#pragma once

#include "common/song_types.h"
#include "formats/read_song.h"

inline constexpr int kExitOk = 0;
inline constexpr int kExitOutput = 3;   // the output cannot be created or written
inline constexpr int kExitTooLong = 4;  // the song is too long for a WAV file
// The hi-fi engine cannot play the song: its chip clock and frame rate give
// frames shorter than a chip step (or the resampler failed).
inline constexpr int kExitHifiRefused = 6;
// A subtune the SNDH song does not have: wrong usage.
inline constexpr int kExitNoSuchSubtune = 2;

// A song the classic loader refuses: 10 + its load result.
inline constexpr int kExitLoadBase = 10;

inline int loadExitStatus(LoadError error) {
    return kExitLoadBase + static_cast<int>(error);
}

// A song the formats path cannot read: 20 + the kind of failure.
inline constexpr int kExitReadBase = 20;

inline int readExitStatus(SongReadError error) {
    return kExitReadBase + static_cast<int>(error);
}
