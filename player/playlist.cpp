// The play order: the given order, or per pass a shuffle from the run's
// seed and the pass number, so that any place maps to one entry however
// the run moves back and forth.
#include "player/playlist.h"

#include <algorithm>
#include <numeric>
#include <random>

Playlist::Playlist(std::vector<std::string> paths, const PlaylistOptions& options)
    : paths_(std::move(paths)), options_(options) {
    if (options_.shuffle && options_.seed == 0) options_.seed = std::random_device{}() | 1ull;
    std::vector<bool> seen(paths_.size(), false);
    bool permutation = options_.passOrder.size() == paths_.size();
    for (const int entry : options_.passOrder) {
        if (!permutation) break;
        permutation = entry >= 0 && entry < size() && !seen[static_cast<size_t>(entry)];
        if (permutation) seen[static_cast<size_t>(entry)] = true;
    }
    if (!permutation) options_.passOrder.clear();
}

bool Playlist::contains(int64_t place) const {
    if (place < 0 || paths_.empty()) return false;
    return options_.loop || place < size();
}

int Playlist::entryAt(int64_t place) const {
    const int64_t pass = place / size();
    const int index = static_cast<int>(place % size());
    if (pass == options_.orderedPass && !options_.passOrder.empty())
        return options_.passOrder[static_cast<size_t>(index)];
    if (!options_.shuffle) return index;
    if (pass != orderPass_) {
        order_.resize(paths_.size());
        std::iota(order_.begin(), order_.end(), 0);
        std::mt19937_64 random(options_.seed + static_cast<uint64_t>(pass) * 0x9E3779B97F4A7C15ull);
        std::shuffle(order_.begin(), order_.end(), random);
        orderPass_ = pass;
    }
    return order_[static_cast<size_t>(index)];
}

int Playlist::positionInPass(int64_t place) const {
    return static_cast<int>(place % size()) + 1;
}
