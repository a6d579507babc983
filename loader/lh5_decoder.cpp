// The lh5 decoder: unpacks a "-lh5-" member straight into its output buffer,
// which doubles as the LZ77 window, then checks the result's CRC-16.
#include <algorithm>
#include <cstring>

#include "loader/crc16.h"
#include "loader/lh5_decoder.h"
#include "lh5_block_header.h"

namespace {

constexpr int kMatchSymbolBase = 256 - kLh5MinMatch;  // symbol 256 is a match of 3

// The tables are module-wide, one set per thread: the program decodes one
// member at a time, and batch exports decode on several threads at once.
thread_local Lh5State theState;

struct Output {
    uint8_t* start;
    uint8_t* cursor;
    uint8_t* end;
    uint8_t* stop;  // decoding pauses here; end for a whole output
};

// Copies a match forward inside the output. Where the source lies at least 8
// bytes back, 8-byte steps read only bytes already written; the last step may
// write up to 7 bytes past the match, which later bytes overwrite.
void copyMatch(Output& out, uint32_t distance, uint32_t length) {
    uint8_t* to = out.cursor;
    const uint8_t* from = to - distance;
    if (distance >= 8 && static_cast<size_t>(out.end - to) >= length + 8) {
        for (uint32_t i = 0; i < length; i += 8) std::memcpy(to + i, from + i, 8);
    } else if (distance == 1) {
        std::memset(to, *from, length);
    } else {
        for (uint32_t i = 0; i < length; ++i) to[i] = from[i];
    }
    out.cursor = to + length;
}

// Position symbol p: distance 1 or 2 for p below 2, else 2^(p-1) plus p-1 bits, plus 1.
uint32_t readDistance(BitReader& reader, int p) {
    if (p < 2) return static_cast<uint32_t>(p) + 1;
    return (1u << (p - 1)) + getBits(reader, p - 1) + 1;
}

// Decodes until the output reaches its stop (full when stop is end). The reader is worked on in a local copy:
// stores through the byte output could alias the state and force reloads.
int decodeAll(Lh5State& s, Output& out) {
    BitReader r = s.reader;
    while (out.cursor < out.stop) {
        if (s.blockCount == 0) {
            s.reader = r;
            if (!readBlockHeader(s)) return -2;
            r = s.reader;
        }
        --s.blockCount;
        if (r.count < 32) refillBits(r);
        int c = decodeSymbol(r, s.charTable, kCharTableBits, s.charLengths, kCharSymbols, s.tree);
        if (c < 256) {
            *out.cursor++ = static_cast<uint8_t>(c);
            continue;
        }
        if (r.count < 32) refillBits(r);
        int p = decodeSymbol(r, s.auxTable, kAuxTableBits, s.auxLengths, kPositionSymbols, s.tree);
        uint32_t distance = readDistance(r, p);
        uint32_t length = static_cast<uint32_t>(c - kMatchSymbolBase);
        // Only damaged data reach before the start or past the end.
        if (distance > static_cast<size_t>(out.cursor - out.start) ||
            length > static_cast<size_t>(out.end - out.cursor))
            return -2;
        copyMatch(out, distance, length);
    }
    s.reader = r;
    return 0;
}

}  // namespace

int lh5Decode(const PackedMember& member, uint32_t packedSize, uint8_t* output) {
    Lh5State& s = theState;
    startBits(s.reader, member.packedData, packedSize);
    s.blockCount = 0;
    Output out{output, output, output + member.unpackedSize, output + member.unpackedSize};
    if (decodeAll(s, out) != 0) return -2;
    // Consuming the zero bits past the data means the stream was cut short.
    if (bitsOverrun(s.reader)) return -2;
    return crc16(output, member.unpackedSize) == member.crc ? 0 : -1;
}

// The output grows as it is decoded, so that a stream that declares more
// than it holds costs no more than it decodes: each pause leaves room for
// the longest match, and a stream read past its end stops at once. The
// CRC-16 follows the decode a slice at a time, over bytes still in the cache.
int lh5DecodeGrowing(const PackedMember& member, uint32_t packedSize, const Lh5GrowingOutput& output) {
    constexpr size_t kFirstPiece = 65536;
    constexpr size_t kSlice = 32768;
    constexpr size_t kRoom = kLh5MaxMatch + 8;
    Lh5State& s = theState;
    startBits(s.reader, member.packedData, packedSize);
    s.blockCount = 0;
    const size_t total = member.unpackedSize;
    size_t done = 0;
    size_t have = 0;
    size_t checked = 0;
    uint16_t crc = 0;
    uint8_t* base = nullptr;
    while (done < total) {
        if (have == 0 || (have < total && done + kRoom >= have)) {
            have = std::min(total, std::max(kFirstPiece, have * 2));
            base = output.grow(output.context, have);
            if (base == nullptr) return -3;
        }
        uint8_t* end = base + have;
        uint8_t* stop = std::min(have == total ? end : end - kRoom, base + done + kSlice);
        Output out{base, base + done, end, stop};
        if (decodeAll(s, out) != 0 || bitsOverrun(s.reader)) return -2;
        done = static_cast<size_t>(out.cursor - base);
        crc = crc16Continue(crc, base + checked, static_cast<uint32_t>(done - checked));
        checked = done;
    }
    return crc == member.crc ? 0 : -1;
}
