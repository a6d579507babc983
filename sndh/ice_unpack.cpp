// Pack-Ice 2.4 unpacked as its own unpacker does it, within bounds. Debian's
// libancient (2.0) has no Pack-Ice decoder, so this is ours. The data are
// read backwards from the end of the packed stream, bit-buffer bytes and
// literal bytes from the same pointer; the output is filled from its end.
// Every read is checked against the stream's start, every write and copy
// against the output, and each round of the loop writes at least one byte,
// so no input makes it run longer than its unpacked length.
#include "sndh/ice_unpack.h"

#include <cstring>
#include <new>

namespace {

uint32_t readLong(const uint8_t* bytes) {
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

struct IceReader {
    const uint8_t* bytes;
    size_t at;  // the next byte read is bytes[at - 1]
    size_t start;
    uint8_t buffer = 0;
    bool overrun = false;
};

uint8_t readByte(IceReader& reader) {
    if (reader.at <= reader.start) {
        reader.overrun = true;
        return 0;
    }
    return reader.bytes[--reader.at];
}

// One bit from the buffer, most significant first; an empty buffer (only
// its marker left) takes the next byte, whose lowest bit becomes the marker.
uint32_t readBit(IceReader& reader) {
    uint32_t bit = reader.buffer >> 7;
    reader.buffer = static_cast<uint8_t>(reader.buffer << 1);
    if (reader.buffer == 0) {
        const uint8_t next = readByte(reader);
        reader.buffer = static_cast<uint8_t>((next << 1) | bit);
        bit = next >> 7;
    }
    return bit;
}

uint32_t readBits(IceReader& reader, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 1) | readBit(reader);
    return value;
}

// How many literals: codes of 2, 2, 3, 8 and 15 bits, all ones in one
// meaning "read the next" (the last is taken whatever it holds).
size_t literalCount(IceReader& reader) {
    if (!readBit(reader)) return 0;
    if (!readBit(reader)) return 1;
    static constexpr int kBits[] = {2, 2, 3, 8, 15};
    static constexpr uint32_t kBase[] = {2, 5, 8, 15, 270};
    for (int code = 0; code < 5; ++code) {
        const uint32_t value = readBits(reader, kBits[code]);
        if (value != (1u << kBits[code]) - 1 || code == 4) return kBase[code] + value;
    }
    return 0;  // not reached
}

// Up to `limit` ones in a row: how many were read before a 0 or the limit.
int countOnes(IceReader& reader, int limit) {
    int ones = 0;
    while (ones < limit && readBit(reader)) ++ones;
    return ones;
}

}  // namespace

bool isIcePacked(const uint8_t* bytes, size_t size) {
    return size >= 4 && (std::memcmp(bytes, "ICE!", 4) == 0 || std::memcmp(bytes, "Ice!", 4) == 0);
}

bool iceUnpack(const uint8_t* bytes, size_t size, size_t largest, std::vector<uint8_t>& out,
               std::string& failure) {
    out.clear();
    if (size >= 4 && std::memcmp(bytes, "Ice!", 4) == 0) {
        failure = "packed with an older Pack-Ice (\"Ice!\"), which is not unpacked";
        return false;
    }
    if (size < 13) {
        failure = "the packed data do not unpack";
        return false;
    }
    const uint32_t packed = readLong(bytes + 4);
    const uint32_t raw = readLong(bytes + 8);
    if (packed < 13 || packed > size || raw == 0) {
        failure = "the packed data do not unpack";
        return false;
    }
    if (raw > largest) {
        failure = "unpacks to " + std::to_string(raw) + " bytes, more than an Atari ST holds";
        return false;
    }
    try {
        out.assign(raw, 0);
    } catch (const std::bad_alloc&) {
        failure = "out of memory while unpacking";
        return false;
    }
    IceReader reader{bytes, packed, 12};
    reader.buffer = readByte(reader);
    size_t left = raw;  // the next byte written is out[left - 1]
    for (;;) {
        const size_t literals = literalCount(reader);
        if (literals > left) break;
        for (size_t i = 0; i < literals; ++i) out[--left] = readByte(reader);
        if (left == 0 || reader.overrun) break;
        // The reference's length: 2, 3, 4-5, 6-9 or 10-1033.
        static constexpr int kLengthBits[] = {0, 0, 1, 2, 10};
        static constexpr uint32_t kLengthBase[] = {2, 3, 4, 6, 10};
        const int lengthCode = countOnes(reader, 4);
        const size_t length = kLengthBase[lengthCode] + readBits(reader, kLengthBits[lengthCode]);
        // Its offset past its own length; -1 always means the byte just written.
        int64_t offset = 0;
        if (length == 2) {
            offset = readBit(reader) ? int64_t{readBits(reader, 9)} + 63 : int64_t{readBits(reader, 6)} - 1;
        } else {
            static constexpr int kOffsetBits[] = {8, 5, 12};
            static constexpr int64_t kOffsetBase[] = {31, -1, 287};
            const int offsetCode = countOnes(reader, 2);
            offset = readBits(reader, kOffsetBits[offsetCode]) + kOffsetBase[offsetCode];
        }
        const size_t distance = offset < 0 ? 1 : length + static_cast<size_t>(offset);
        if (length > left || left + distance > raw || reader.overrun) break;
        for (size_t i = 0; i < length; ++i) {
            --left;
            out[left] = out[left + distance];
        }
    }
    if (left != 0 || reader.overrun) {
        out.clear();
        failure = "the packed data do not unpack";
        return false;
    }
    if (readBit(reader) && !reader.overrun) {
        out.clear();
        failure = "packed in Pack-Ice's picture mode, which is not unpacked";
        return false;
    }
    return true;
}
