// Converts a song record (a YM3 or YM3b register dump, or a YM5/YM6 song)
// into a YM5 or YM6 song for the writer: the frames unchanged, the clock
// and rate as asked (a dump made on another machine keeps its tone
// periods, and the clock makes them sound at their own pitch).
#pragma once

#include <string>

#include "formats/song_record.h"
#include "tools/ym_song_writer.h"

struct ConvertOptions {
    bool ym6 = true;
    bool interleaved = true;
    uint32_t clockHz = 0;                // 0: the song's own
    uint32_t frameRate = 0;              // 0: the song's own
    std::string title, author, comment;  // empty: the song's own
};

// False (with why) for a song that has no YM5/YM6 form here: a YM2 song,
// whose drums come from the built-in bank.
bool convertSong(const SongRecord& song, const ConvertOptions& options, Ym56Song& out, std::string& why);
