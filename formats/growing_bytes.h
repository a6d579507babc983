// A block of bytes that grows as they arrive and hands back pages once
// read: a large song is read, unpacked and laid out without being held
// twice. A large block grows by remapping its pages rather than copying
// them, in 2 MiB pages where the system gives them, and untouched room costs
// no memory.
#pragma once

#include <cstddef>
#include <cstdint>

class GrowingBytes {
public:
    GrowingBytes() = default;
    ~GrowingBytes();
    GrowingBytes(const GrowingBytes&) = delete;
    GrowingBytes& operator=(const GrowingBytes&) = delete;

    // Makes size bytes available (room for exactly that many when it grows),
    // the first ones kept, the new ones undefined; false (and nothing
    // changed) when there is no memory.
    bool resize(size_t size);
    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Hands the whole pages inside [begin, end) back to the system: bytes read
// for the last time. Their contents are undefined afterwards.
void releaseReadPages(const uint8_t* begin, const uint8_t* end);
