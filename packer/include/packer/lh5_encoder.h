// The lh5 packer: turns bytes into the "-lh5-" bit stream that lh5Decode reads
// back (LZ77 over an 8192-byte window, static Huffman codes per block).
#pragma once

#include <cstdint>
#include <vector>

// Replaces packed with the lh5 stream of data[0..size). Returns 0, or -1 when
// memory runs out (packed is then empty). An empty input gives an empty stream.
int lh5Encode(const uint8_t* data, uint32_t size, std::vector<uint8_t>& packed);

// Huffman code lengths for symbol frequencies, none above 16 bits: a tree
// that would be deeper is rebuilt from halved frequencies. Unused symbols
// get 0. With fewer than two symbols in use every length is 0.
void lh5CodeLengths(const uint32_t* frequencies, int symbols, uint8_t* lengths);
