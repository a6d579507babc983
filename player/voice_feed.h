// The voices of the piece being heard, handed from the output's thread to
// the fronts without a lock: a sequence lock over atomic words, so that the
// writer never waits and a reader copies again when it caught a write.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "sound/sample_source.h"

class VoiceFeed {
public:
    // One writer: the output's thread.
    void publish(const VoiceLevels& levels);
    // Any thread; false before the first publication, or when every try
    // met a write (rare: the writer publishes a few dozen times a second).
    bool read(VoiceLevels& out) const;

private:
    static constexpr size_t kWords = (sizeof(VoiceLevels) + 3) / 4;
    std::atomic<uint32_t> sequence_{0};
    std::array<std::atomic<uint32_t>, kWords> words_{};
};
