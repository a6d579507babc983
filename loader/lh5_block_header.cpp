// Reading lh5 block headers: the code-length code, the literal/length code
// sent through it, and the position code, each rebuilt into its table.
#include "lh5_block_header.h"

#include <bit>
#include <cstring>

namespace {

constexpr int kNoZeroRun = -1;

// A 3-bit length; 7 is extended by one for each following 1 bit, and the 0
// that ends the run is consumed too. The run is looked for within 16 bits.
uint8_t readExtendedLength(BitReader& reader) {
    uint32_t length = getBits(reader, 3);
    if (length != 7) return static_cast<uint8_t>(length);
    if (reader.count < 32) refillBits(reader);
    int ones = std::countl_one(static_cast<uint16_t>(peekBits(reader, 16)));
    dropBits(reader, ones < 16 ? ones + 1 : 16);
    return static_cast<uint8_t>(length + ones);
}

// Code-length code (19, 5, 3) or position code (14, 4, none) into auxTable.
bool readAuxLengths(Lh5State& s, int symbolCount, int countBits, int zeroRunIndex) {
    uint32_t n = getBits(s.reader, countBits);
    if (n > static_cast<uint32_t>(symbolCount)) return false;
    if (n == 0) {
        std::memset(s.auxLengths, 0, sizeof s.auxLengths);
        uint32_t symbol = getBits(s.reader, countBits);
        if (symbol >= static_cast<uint32_t>(symbolCount)) return false;
        fillSingleSymbol(static_cast<uint16_t>(symbol), kAuxTableBits, s.auxTable);
        return true;
    }
    int i = 0;
    while (i < static_cast<int>(n)) {
        s.auxLengths[i++] = readExtendedLength(s.reader);
        // After the third length a 2-bit count of zero lengths follows, even
        // when the count field is exactly 3.
        if (i == zeroRunIndex)
            for (uint32_t z = getBits(s.reader, 2); z > 0; --z) s.auxLengths[i++] = 0;
    }
    for (; i < symbolCount; ++i) s.auxLengths[i] = 0;
    buildTable(symbolCount, s.auxLengths, kAuxTableBits, s.auxTable, s.tree);
    return true;
}

// Number of zero lengths that code-length symbol t (0, 1 or 2) stands for.
uint32_t zeroRun(BitReader& reader, int t) {
    if (t == 0) return 1;
    if (t == 1) return getBits(reader, 4) + 3;
    return getBits(reader, 9) + 20;
}

// Literal/length code lengths, sent through the code-length code.
bool readCharLengths(Lh5State& s) {
    uint32_t n = getBits(s.reader, 9);
    if (n > kCharSymbols) return false;
    if (n == 0) {
        std::memset(s.charLengths, 0, sizeof s.charLengths);
        uint32_t symbol = getBits(s.reader, 9);
        if (symbol >= kCharSymbols) return false;
        fillSingleSymbol(static_cast<uint16_t>(symbol), kCharTableBits, s.charTable);
        return true;
    }
    uint32_t i = 0;
    while (i < n) {
        if (s.reader.count < 32) refillBits(s.reader);
        int t = decodeSymbol(s.reader, s.auxTable, kAuxTableBits, s.auxLengths, kLengthSymbols, s.tree);
        if (t >= 3) {
            s.charLengths[i++] = static_cast<uint8_t>(t - 2);
            continue;
        }
        uint32_t run = zeroRun(s.reader, t);
        if (run > kCharSymbols - i) return false;
        std::memset(s.charLengths + i, 0, run);
        i += run;
    }
    std::memset(s.charLengths + i, 0, kCharSymbols - i);
    buildTable(kCharSymbols, s.charLengths, kCharTableBits, s.charTable, s.tree);
    return true;
}

}  // namespace

bool readBlockHeader(Lh5State& s) {
    // A count of 0 announces an empty block: the next header follows at once.
    // Headers read from beyond the data end the loop as an overrun.
    do {
        s.blockCount = static_cast<uint16_t>(getBits(s.reader, 16));
        if (!readAuxLengths(s, kLengthSymbols, 5, 3) || !readCharLengths(s) ||
            !readAuxLengths(s, kPositionSymbols, 4, kNoZeroRun))
            return false;
        if (bitsOverrun(s.reader)) return false;
    } while (s.blockCount == 0);
    return true;
}
