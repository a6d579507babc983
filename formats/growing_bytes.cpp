// Growing by remapping: a large block is a mapping of its own that grows by
// moving its pages rather than copying them, so a block grown to the cap
// takes the cap, not twice it; small blocks use the allocator.
#include "growing_bytes.h"

#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__linux__)

namespace {

// From this size a block is mapped: below it, copying on growth costs little.
constexpr size_t kMapFrom = 1u << 20;

size_t pageRounded(size_t size) {
    static const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return (size + page - 1) / page * page;
}

// A block written through once (a member as it unpacks) costs a fault per
// 2 MiB in large pages, where the system gives them, instead of one per 4 KiB.
uint8_t* mapped(void* block, size_t size) {
    if (block == MAP_FAILED) return nullptr;
    madvise(block, size, MADV_HUGEPAGE);
    return static_cast<uint8_t*>(block);
}

}  // namespace

GrowingBytes::~GrowingBytes() {
    if (capacity_ >= kMapFrom) {
        munmap(data_, capacity_);
    } else {
        std::free(data_);
    }
}

bool GrowingBytes::resize(size_t size) {
    // Exactly what is asked (to the page): callers grow in steps of their
    // own, and never ask for more than the data can give.
    if (size > capacity_) {
        uint8_t* grown = nullptr;
        size_t room = size;
        if (size < kMapFrom) {
            grown = static_cast<uint8_t*>(std::realloc(data_, size));
        } else if (capacity_ >= kMapFrom) {
            room = pageRounded(size);
            grown = mapped(mremap(data_, capacity_, room, MREMAP_MAYMOVE), room);
        } else {
            room = pageRounded(size);
            grown =
                mapped(mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0), room);
            if (grown != nullptr && size_ > 0) std::memcpy(grown, data_, size_);
            if (grown != nullptr) std::free(data_);
        }
        if (grown == nullptr) return false;
        data_ = grown;
        capacity_ = room;
    }
    size_ = size;
    return true;
}

#else

GrowingBytes::~GrowingBytes() {
    std::free(data_);
}

bool GrowingBytes::resize(size_t size) {
    if (size > capacity_) {
        void* grown = std::realloc(data_, size);
        if (grown == nullptr) return false;
        data_ = static_cast<uint8_t*>(grown);
        capacity_ = size;
    }
    size_ = size;
    return true;
}

#endif

void releaseReadPages(const uint8_t* begin, const uint8_t* end) {
#ifndef _WIN32
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + page - 1) / page * page;
    const uintptr_t last = reinterpret_cast<uintptr_t>(end) / page * page;
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    (void)begin;
    (void)end;
#endif
}
