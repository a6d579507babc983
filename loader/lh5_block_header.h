// The lh5 decoder's state record and the reading of a block header: the block's
// code count and its three codes, each sent as a list of code lengths.
#pragma once

#include <cstdint>

#include "lh5_bit_reader.h"
#include "lh5_code_table.h"

struct Lh5State {
    BitReader reader;
    uint16_t blockCount = 0;  // literal/length codes left in the current block
    uint16_t charTable[1 << kCharTableBits];
    uint8_t charLengths[kCharSymbols];
    // Shared by the code-length code (while the literal/length lengths are
    // read) and the position code that replaces it.
    uint16_t auxTable[1 << kAuxTableBits];
    uint8_t auxLengths[kLengthSymbols];
    CodeTree tree;
};

// Reads block headers until one announces at least one code. False when a
// header is unusable: a count above its symbol count, a single symbol out of
// range, a zero run past the last length, or bits read beyond the data.
bool readBlockHeader(Lh5State& state);
