// Small song records for the player tests, built frame by frame.
#pragma once

#include <vector>

#include "formats/song_record.h"

// A song of count frames that all hold frame, at the given format.
inline SongRecord recordOf(SongFileFormat format, const std::vector<std::array<uint8_t, 16>>& frames,
                           uint32_t rate = 50, uint32_t clock = 2000000) {
    SongRecord song;
    song.format = format;
    song.frameRate = rate;
    song.clockHz = clock;
    song.frameCount = static_cast<uint32_t>(frames.size());
    for (const auto& f : frames) song.frames.insert(song.frames.end(), f.begin(), f.end());
    return song;
}

// Tone, noise and envelope writes off; R13 = 0xFF.
inline std::array<uint8_t, 16> quietFrame() {
    std::array<uint8_t, 16> f{};
    f[7] = 0x3F;
    f[13] = 0xFF;
    return f;
}
