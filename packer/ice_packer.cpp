// The Pack-Ice 2.4 packer. What it relies on, as Pack-Ice 2.4's own 68000
// unpack routine reads the data (sndh/ice_unpack.cpp follows it step by
// step; Debian's libancient 2.0 has no Pack-Ice to check against):
// - The unpacker fills its output from the end towards the start and reads
//   the packed stream backwards from the end of the file, bit-buffer bytes
//   and literal bytes from the same pointer, each when it is first needed.
//   So the packer works on the input reversed and writes the stream in the
//   order it is consumed, then reverses it behind the 12-byte header.
// - The first byte consumed is the bit buffer as is; every later one is
//   shifted in with a marker bit, most significant bit first, 8 bits each.
//   A first byte of $80 (only the marker) makes every byte after it whole.
// - The stream alternates a run of literals (0 bits: none, 10: one, 11 and
//   then codes of 2, 2, 3, 8 and 15 bits, each of all ones meaning "the next
//   code", for 2-4, 5-7, 8-14, 15-269 and 270- bytes) with a back-reference;
//   the end is checked only after a run of literals, so the stream ends with
//   one (maybe empty), and then one bit (0) that says "no picture".
// - A back-reference is its length (0: 2, 10: 3, 110+1 bit: 4-5, 1110+2
//   bits: 6-9, 1111+10 bits: 10-1033), then its offset: for length 2, 0+6
//   bits (distance 1-64) or 1+9 bits (65-576); longer, with d = distance -
//   length: 10+5 bits (d 0-30, the value d+1; value 0 is distance 1),
//   0+8 bits (d 31-286) or 11+12 bits (d 287-4382). The copy runs byte by
//   byte, so it may overlap what it writes.
#include "packer/ice_packer.h"

#include <algorithm>
#include <new>

namespace {

constexpr int kMaxMatch = 1033;
constexpr size_t kMaxLiterals = 33036;  // 270 + 32766: the 15-bit code below all ones
constexpr size_t kMaxFarOffset = 4382;  // d of a reference of 3 bytes or more
constexpr size_t kMaxShortDistance = 576;
constexpr int kMaxChain = 128;

// The stream in the order the unpacker consumes it.
struct Stream {
    std::vector<uint8_t> bytes{0x80};  // the first bit buffer: only its marker
    size_t bitByte = 0;
    int bitsUsed = 8;
};

void putBit(Stream& stream, uint32_t bit) {
    if (stream.bitsUsed == 8) {
        stream.bitByte = stream.bytes.size();
        stream.bytes.push_back(0);
        stream.bitsUsed = 0;
    }
    if (bit) stream.bytes[stream.bitByte] |= static_cast<uint8_t>(0x80u >> stream.bitsUsed);
    ++stream.bitsUsed;
}

void putBits(Stream& stream, int count, uint32_t value) {
    for (int bit = count - 1; bit >= 0; --bit) putBit(stream, (value >> bit) & 1u);
}

void putLiterals(Stream& stream, const uint8_t* bytes, size_t count) {
    if (count == 0) {
        putBit(stream, 0);
        return;
    }
    putBit(stream, 1);
    if (count == 1) {
        putBit(stream, 0);
    } else {
        putBit(stream, 1);
        const auto n = static_cast<uint32_t>(count);
        if (n <= 4) {
            putBits(stream, 2, n - 2);
        } else if (n <= 7) {
            putBits(stream, 2, 3);
            putBits(stream, 2, n - 5);
        } else if (n <= 14) {
            putBits(stream, 4, 15);
            putBits(stream, 3, n - 8);
        } else if (n <= 269) {
            putBits(stream, 7, 127);
            putBits(stream, 8, n - 15);
        } else {
            putBits(stream, 15, 0x7fff);
            putBits(stream, 15, n - 270);
        }
    }
    stream.bytes.insert(stream.bytes.end(), bytes, bytes + count);
}

void putReference(Stream& stream, int length, size_t distance) {
    if (length == 2) {
        putBit(stream, 0);
    } else if (length == 3) {
        putBits(stream, 2, 2);
    } else if (length <= 5) {
        putBits(stream, 3, 6);
        putBits(stream, 1, static_cast<uint32_t>(length - 4));
    } else if (length <= 9) {
        putBits(stream, 4, 14);
        putBits(stream, 2, static_cast<uint32_t>(length - 6));
    } else {
        putBits(stream, 4, 15);
        putBits(stream, 10, static_cast<uint32_t>(length - 10));
    }
    if (length == 2) {
        const auto d = static_cast<uint32_t>(distance) - 2 + 1;  // 0 for distance 1
        if (d <= 63) {
            putBit(stream, 0);
            putBits(stream, 6, d);
        } else {
            putBit(stream, 1);
            putBits(stream, 9, d - 64);
        }
        return;
    }
    if (distance == 1) {
        putBits(stream, 2, 2);
        putBits(stream, 5, 0);
        return;
    }
    const auto d = static_cast<uint32_t>(distance - static_cast<size_t>(length));
    if (d <= 30) {
        putBits(stream, 2, 2);
        putBits(stream, 5, d + 1);
    } else if (d <= 286) {
        putBit(stream, 0);
        putBits(stream, 8, d - 31);
    } else {
        putBits(stream, 2, 3);
        putBits(stream, 12, d - 287);
    }
}

// The longest reference the format can say at `at` in `bytes`: 0 when none.
// Candidates come from chains of earlier positions with the same two bytes.
struct Reference {
    int length = 0;
    size_t distance = 0;
};

Reference findReference(const std::vector<uint8_t>& bytes, const std::vector<int64_t>& previous,
                        int64_t candidate, size_t at) {
    Reference best;
    const size_t available = std::min(static_cast<size_t>(kMaxMatch), bytes.size() - at);
    if (available < 2) return best;
    for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
        const size_t distance = at - static_cast<size_t>(candidate);
        if (distance > kMaxFarOffset + kMaxMatch) break;
        size_t length = 0;
        while (length < available && bytes[static_cast<size_t>(candidate) + length] == bytes[at + length])
            ++length;
        // A reference of 3 or more reaches back at least its own length, or
        // exactly one byte (a run).
        if (length >= 3 && distance != 1 && distance < length) length = distance;
        bool sayable = false;
        if (length >= 3) {
            sayable = distance == 1 || distance - length <= kMaxFarOffset;
        } else if (length == 2) {
            sayable = distance <= kMaxShortDistance;
        }
        if (sayable && static_cast<int>(length) > best.length) {
            best.length = static_cast<int>(length);
            best.distance = distance;
            if (length == available) break;
        }
        candidate = previous[static_cast<size_t>(candidate)];
    }
    return best;
}

IcePackError packReversed(const std::vector<uint8_t>& bytes, Stream& stream) {
    std::vector<int64_t> heads(65536, -1);
    std::vector<int64_t> previous(bytes.size(), -1);
    auto key = [&](size_t at) { return (static_cast<size_t>(bytes[at]) << 8) | bytes[at + 1]; };
    auto remember = [&](size_t at) {
        if (at + 1 >= bytes.size()) return;
        previous[at] = heads[key(at)];
        heads[key(at)] = static_cast<int64_t>(at);
    };
    size_t literalStart = 0;
    size_t at = 0;
    while (at < bytes.size()) {
        const Reference reference =
            at + 1 < bytes.size() ? findReference(bytes, previous, heads[key(at)], at) : Reference{};
        if (reference.length == 0) {
            if (at - literalStart == kMaxLiterals) return IcePackError::Incompressible;
            remember(at);
            ++at;
            continue;
        }
        putLiterals(stream, bytes.data() + literalStart, at - literalStart);
        putReference(stream, reference.length, reference.distance);
        for (int i = 0; i < reference.length; ++i) remember(at + static_cast<size_t>(i));
        at += static_cast<size_t>(reference.length);
        literalStart = at;
    }
    if (at - literalStart > kMaxLiterals) return IcePackError::Incompressible;
    putLiterals(stream, bytes.data() + literalStart, at - literalStart);
    putBit(stream, 0);  // no picture
    return IcePackError::Ok;
}

void putLong(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

IcePackError icePack(const uint8_t* data, size_t size, std::vector<uint8_t>& packed) {
    packed.clear();
    if (size == 0) return IcePackError::Empty;
    if (size > 0xffffffffu - 12) return IcePackError::TooLarge;
    try {
        const std::vector<uint8_t> reversed(std::make_reverse_iterator(data + size),
                                            std::make_reverse_iterator(data));
        Stream stream;
        const IcePackError error = packReversed(reversed, stream);
        if (error != IcePackError::Ok) return error;
        if (stream.bytes.size() > 0xffffffffu - 12) return IcePackError::TooLarge;
        packed.reserve(12 + stream.bytes.size());
        packed.insert(packed.end(), {'I', 'C', 'E', '!'});
        putLong(packed, static_cast<uint32_t>(12 + stream.bytes.size()));
        putLong(packed, static_cast<uint32_t>(size));
        packed.insert(packed.end(), stream.bytes.rbegin(), stream.bytes.rend());
    } catch (const std::bad_alloc&) {
        packed.clear();
        return IcePackError::TooLarge;
    }
    return IcePackError::Ok;
}
