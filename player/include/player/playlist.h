// The play order of a list of song paths: as given or shuffled, once or
// looping. Places in the order are counted over every pass (place n is the
// first song of the second pass), so that a place names one moment of the
// run; a shuffled list gets a new order each pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlaylistOptions {
    bool loop = false;     // start over after the last song
    bool shuffle = false;  // a random order each pass
    uint64_t seed = 0;     // the shuffle's seed (0: one from the system)
    // One pass in an order given (a permutation of the entries; ignored
    // otherwise), so that a front keeps a shuffled pass's songs once each
    // across edits; the other passes as above.
    std::vector<int> passOrder;
    int64_t orderedPass = 0;
};

class Playlist {
public:
    Playlist(std::vector<std::string> paths, const PlaylistOptions& options);

    int size() const { return static_cast<int>(paths_.size()); }
    const std::string& path(int entry) const { return paths_[static_cast<size_t>(entry)]; }

    // Whether a place is in the run: below size, or anywhere when looping.
    bool contains(int64_t place) const;
    // The entry (index into the paths) played at a place of the run. It
    // keeps the order of the last pass asked for: one thread (the engine's)
    // asks.
    int entryAt(int64_t place) const;
    // 1-based position of a place within its pass, for "3/17".
    int positionInPass(int64_t place) const;

private:
    std::vector<std::string> paths_;
    PlaylistOptions options_;
    mutable int64_t orderPass_ = -1;  // the pass whose order is cached
    mutable std::vector<int> order_;
};
