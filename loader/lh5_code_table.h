// lh5 Huffman code tables: canonical codes built from code lengths into a
// direct lookup table plus a small tree for codes longer than the index, and
// decoding one symbol through them.
#pragma once

#include <cstdint>

#include "lh5_bit_reader.h"
#include "loader/lh5_format.h"

inline constexpr int kCharTableBits = 12;
inline constexpr int kAuxTableBits = 8;
inline constexpr int kTreeSize = 2 * kCharSymbols - 1;

// A table entry packs a symbol or tree node (bits 0-9) with the code length
// to consume (bits 10-14), so a short code costs one table access. Node
// entries carry length 0: the length is looked up once the walk ends.
inline constexpr int kEntrySymbolBits = 10;
inline constexpr uint16_t kEntrySymbolMask = (1 << kEntrySymbolBits) - 1;

// Tree children shared by the three codes, indexed by node number.
struct CodeTree {
    uint16_t treeLeft[kTreeSize];   // child for a 0 bit
    uint16_t treeRight[kTreeSize];  // child for a 1 bit
};

// Assigns canonical codes for lengths[0..symbolCount) into table (2^indexBits
// entries) and tree. Never fails: unassigned codes decode as symbol 0 and
// symbols beyond a full code space get no code.
void buildTable(int symbolCount, const uint8_t* lengths, int indexBits, uint16_t* table, CodeTree& tree);

// Makes every code of the table decode as symbol, consuming no bits.
void fillSingleSymbol(uint16_t symbol, int indexBits, uint16_t* table);

// Decodes one symbol; the reader must hold at least 32 valid bits.
inline int decodeSymbol(BitReader& reader, const uint16_t* table, int indexBits, const uint8_t* lengths,
                        int symbolCount, const CodeTree& tree) {
    uint16_t entry = table[peekBits(reader, indexBits)];
    int symbol = entry & kEntrySymbolMask;
    if (symbol < symbolCount) {
        dropBits(reader, entry >> kEntrySymbolBits);
        return symbol;
    }
    // Long code: follow the bits after the index through the tree.
    uint64_t mask = uint64_t{1} << (63 - indexBits);
    do {
        symbol = (reader.bits & mask) ? tree.treeRight[symbol] : tree.treeLeft[symbol];
        mask >>= 1;
    } while (symbol >= symbolCount);
    dropBits(reader, lengths[symbol]);
    return symbol;
}
