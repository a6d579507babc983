// M3U playlists: reading one into song paths with bounds on what a line
// and a list may hold, so that a hostile or broken list (one line of
// 50 MB, millions of lines) costs little time and memory and says what it
// left out; and the text of a list to save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

struct M3uLimits {
    size_t maxLineBytes = 4096;           // a path longer than the system takes is no path
    size_t maxEntries = 200000;           // songs taken from one list
    uint64_t maxListBytes = 64ull << 20;  // bytes read from one list
};

struct M3uList {
    std::vector<std::string> paths;
    int64_t longLines = 0;     // lines over maxLineBytes, left out
    int64_t invalidLines = 0;  // lines that name no file (a NUL byte, an empty file URL), left out
    bool cut = false;          // the list went on past maxEntries or maxListBytes
};

enum class M3uReadError { Ok, CannotOpen, NotAFile };

// One path a line; comment lines (#EXTM3U, #EXTINF) and empty lines are
// skipped, a carriage return and a first line's byte order mark dropped,
// file:// URLs decoded, paths relative to folder made absolute. Memory
// stays within the limits whatever the stream holds.
M3uList readM3u(std::istream& in, const std::string& folder, const M3uLimits& limits = {});

// The list in file, read as above from its folder. A file that is not a
// regular file (a FIFO, a device) is refused without waiting on it.
M3uReadError readM3uFile(const std::string& file, M3uList& list, const M3uLimits& limits = {});

// The text of a list saved: the header line, then one path a line (as a
// file:// URL where the path holds a line end).
std::string m3uText(const std::vector<std::string>& paths);
