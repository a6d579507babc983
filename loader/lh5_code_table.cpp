// Building lh5 code tables: canonical Huffman codes in ascending length and
// symbol order, short codes spread over the direct table, long ones hung on
// tree nodes numbered from the symbol count upward.
#include "lh5_code_table.h"

namespace {

uint16_t packEntry(int symbol, int length) {
    return static_cast<uint16_t>(symbol | (length << kEntrySymbolBits));
}

struct TableBuild {
    int symbolCount;
    int indexBits;
    uint16_t* table;
    CodeTree& tree;
    int nextNode;
};

// Returns the node in slot, creating it when the slot holds no node yet.
// A full tree (impossible for canonical codes) leaves the slot as it is.
int nodeAt(TableBuild& b, uint16_t& slot, bool inTable) {
    int value = inTable ? (slot & kEntrySymbolMask) : slot;
    bool isNode = inTable ? value >= b.symbolCount : value != 0;
    if (isNode) return value;
    if (b.nextNode >= kTreeSize) return -1;
    int node = b.nextNode++;
    b.tree.treeLeft[node] = 0;
    b.tree.treeRight[node] = 0;
    slot = static_cast<uint16_t>(node);
    return node;
}

// Hangs symbol on the path of its code below the direct table.
void placeLongCode(TableBuild& b, uint32_t code, int length, int symbol) {
    uint16_t* slot = &b.table[code >> (16 - b.indexBits)];
    bool inTable = true;
    for (int bit = 15 - b.indexBits; bit >= 16 - length; --bit) {
        int node = nodeAt(b, *slot, inTable);
        if (node < 0) return;
        slot = ((code >> bit) & 1) ? &b.tree.treeRight[node] : &b.tree.treeLeft[node];
        inTable = false;
    }
    *slot = static_cast<uint16_t>(symbol);
}

}  // namespace

void buildTable(int symbolCount, const uint8_t* lengths, int indexBits, uint16_t* table, CodeTree& tree) {
    // Unassigned codes decode as symbol 0 and consume symbol 0's length.
    uint16_t unassigned = packEntry(0, lengths[0] & 31);
    for (int i = 0; i < (1 << indexBits); ++i) table[i] = unassigned;
    TableBuild b{symbolCount, indexBits, table, tree, symbolCount};
    uint32_t code = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        for (int symbol = 0; symbol < symbolCount; ++symbol) {
            if (lengths[symbol] != length) continue;
            if (length <= indexBits) {
                uint32_t first = code >> (16 - indexBits);
                uint16_t entry = packEntry(symbol, length);
                for (uint32_t i = 0; i < (1u << (indexBits - length)); ++i) table[first + i] = entry;
            } else {
                placeLongCode(b, code, length, symbol);
            }
            code += 1u << (16 - length);
            if (code >= 0x10000) return;  // code space full
        }
    }
}

void fillSingleSymbol(uint16_t symbol, int indexBits, uint16_t* table) {
    for (int i = 0; i < (1 << indexBits); ++i) table[i] = packEntry(symbol, 0);
}
