// The songs named on a command line or dropped on a window: files as they
// are, folders searched for songs (sorted by name, optionally with their
// subfolders), and lists of paths read from a stream.
#pragma once

#include <atomic>
#include <istream>
#include <string>
#include <vector>

struct SongPathOptions {
    bool recursive = false;                   // search subfolders too
    const std::atomic<bool>* stop = nullptr;  // when set, a search ends early (its results so far)
};

// A folder's songs: files whose first bytes are those of an LHA archive, a
// YM member or an SNDH song (one entry per subtune), in name order; with recursive, subfolders (not through
// links) in their place in that order. Hidden entries are left out.
std::vector<std::string> songsInFolder(const std::string& folder, const SongPathOptions& options);

// Paths in the order given: a folder becomes its songs, "-" the paths read
// from list (one a line, each taken as an argument) when a list is given,
// anything else is taken as a song (a missing or broken one is reported
// when it is played).
std::vector<std::string> collectSongPaths(const std::vector<std::string>& arguments,
                                          const SongPathOptions& options, std::istream* list = nullptr);

// One path a line; empty lines are skipped, a carriage return before the
// line end is dropped.
std::vector<std::string> readPathList(std::istream& in);

// Whether a file begins as a song the formats path reads or names: an LHA
// header ("-lh?-" or "-lz?-" at byte 2) or a YM magic ("YM", "MIX1"). Only
// regular files are read; anything else (a FIFO, a device) is not a song
// and is passed over without waiting on it.
bool looksLikeSong(const std::string& path);
