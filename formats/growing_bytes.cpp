// Growing with realloc: glibc moves the pages of a large block instead of
// copying them, so a block grown to the cap takes the cap, not twice it.
#include "growing_bytes.h"

#include <cstdlib>

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

GrowingBytes::~GrowingBytes() {
    std::free(data_);
}

bool GrowingBytes::resize(size_t size) {
    // Exactly what is asked: callers grow in steps of their own, and never
    // ask for more than the data can give.
    if (size > capacity_) {
        void* grown = std::realloc(data_, size);
        if (grown == nullptr) return false;
        data_ = static_cast<uint8_t*>(grown);
        capacity_ = size;
    }
    size_ = size;
    return true;
}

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
