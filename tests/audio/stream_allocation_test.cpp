// Streaming allocates nothing: global operator new is replaced by a counting
// one, and thousands of completions after the start must not call it.
// (glibc offers no malloc hook any more; the standard containers and every
// new-expression go through operator new.)
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "audio/shell_values.h"
#include "audio/wave_streamer.h"
#include "tests/audio/stream_harness.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* countedAllocation(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void* countedAlignedAllocation(std::size_t size, std::align_val_t alignment) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t align = (std::size_t)alignment;
    void* block = std::aligned_alloc(align, (size + align - 1) / align * align);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

}  // namespace

void* operator new(std::size_t size) {
    return countedAllocation(size);
}
void* operator new[](std::size_t size) {
    return countedAllocation(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return countedAlignedAllocation(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return countedAlignedAllocation(size, alignment);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}

namespace {

// The device plays and hands back, posting its notices to the window; the
// message loop delivers them and the streamer renders and re-queues.
TEST(StreamAllocation, ThousandsOfCompletionsAllocateNothing) {
    StreamHarness harness(16, 1500);
    ASSERT_TRUE(harness.opened);
    harness.device.keepRecords = false;
    harness.recordNotices = false;
    startStreaming();

    counting = true;
    for (int i = 0; i < 3000; ++i) harness.play(kStreamBufferSamples);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(harness.noticeCount, 3000);
    EXPECT_EQ(harness.device.handedBackCount, 3000);
    EXPECT_EQ(harness.device.queuedCount, 3000 + kStreamBufferCount);
    EXPECT_EQ(harness.device.silentSamples, 0);
    stopStreaming();
}

}  // namespace
