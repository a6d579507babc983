// The sequence lock: odd while a write is under way; a read that saw the
// same even sequence before and after copied one whole publication.
#include "voice_feed.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<VoiceLevels>, "voice levels are plain bytes");

void VoiceFeed::publish(const VoiceLevels& levels) {
    std::array<uint32_t, kWords> plain{};
    std::memcpy(plain.data(), &levels, sizeof levels);
    const uint32_t sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (size_t i = 0; i < kWords; ++i) words_[i].store(plain[i], std::memory_order_relaxed);
    sequence_.store(sequence + 2, std::memory_order_release);
}

bool VoiceFeed::read(VoiceLevels& out) const {
    constexpr int kTries = 8;
    std::array<uint32_t, kWords> plain{};
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const uint32_t before = sequence_.load(std::memory_order_acquire);
        if (before == 0) return false;  // nothing published yet
        if (before & 1) continue;
        for (size_t i = 0; i < kWords; ++i) plain[i] = words_[i].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) != before) continue;
        std::memcpy(static_cast<void*>(&out), plain.data(), sizeof out);
        return true;
    }
    return false;
}
