// The lh5 bit reader: packed bytes read most significant bit first through a
// 64-bit look-ahead. Past the last packed byte the look-ahead fills with zero
// bits; looking at them is normal, consuming them marks the stream as overrun.
#pragma once

#include <cstddef>
#include <cstdint>

struct BitReader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;   // next byte of data to load
    size_t zeroBytes = 0;  // zero bytes loaded from beyond the end
    uint64_t bits = 0;     // look-ahead, next bit in bit 63
    int count = 0;         // valid bits in the look-ahead
};

inline void startBits(BitReader& reader, const uint8_t* data, size_t size) {
    reader = BitReader{};
    reader.data = data;
    reader.size = size;
}

// Fills the look-ahead to at least 56 bits. Eight whole bytes are loaded at
// once where they exist; the bits below the valid ones are then already the
// stream's next bits, so OR-ing them in again later changes nothing.
inline void refillBits(BitReader& r) {
    if (r.position + 8 <= r.size) {
        const uint8_t* p = r.data + r.position;
        uint64_t word = 0;
        for (int i = 0; i < 8; ++i) word = (word << 8) | p[i];
        r.bits |= word >> r.count;
        int bytes = (63 - r.count) >> 3;
        r.position += bytes;
        r.count += bytes * 8;
        return;
    }
    while (r.count <= 56) {
        uint64_t byte = 0;
        if (r.position < r.size)
            byte = r.data[r.position++];
        else
            ++r.zeroBytes;
        r.bits |= byte << (56 - r.count);
        r.count += 8;
    }
}

// The next n bits (1 to 32) without consuming them; needs n valid bits.
inline uint32_t peekBits(const BitReader& r, int n) {
    return static_cast<uint32_t>(r.bits >> (64 - n));
}

// Consumes n bits (0 to 56); needs n valid bits.
inline void dropBits(BitReader& r, int n) {
    r.bits <<= n;
    r.count -= n;
}

// Reads an n-bit field (0 to 16), most significant bit first.
inline uint32_t getBits(BitReader& r, int n) {
    if (n == 0) return 0;
    if (r.count < 32) refillBits(r);
    uint32_t value = peekBits(r, n);
    dropBits(r, n);
    return value;
}

// True once a bit from beyond the last packed byte has been consumed.
inline bool bitsOverrun(const BitReader& r) {
    return (r.position + r.zeroBytes) * 8 - static_cast<size_t>(r.count) > r.size * 8;
}
