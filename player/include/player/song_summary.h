// What a playlist shows of a song before it is played: its texts, format
// and length, read without waiting on files that are not regular files.
#pragma once

#include <cstdint>
#include <string>

struct SongSummary {
    bool read = false;     // false: problem says why
    std::string title;     // raw bytes as in the file: show them through
    std::string author;    // formats/song_text.h
    std::string format;    // "YM5"
    int64_t lengthMs = 0;  // the song played once
    std::string problem;
};

SongSummary summarizeSong(const std::string& path);

// Whether path is a regular file, found without opening it for reading in
// a way that could wait (a FIFO, a device).
bool isRegularFile(const std::string& path);
