// The lh5 decoder: a packed member's bit stream back into its bytes, checked
// against the CRC-16 its archive header stores.
#pragma once

#include <cstddef>
#include <cstdint>

struct PackedMember {
    uint32_t unpackedSize;
    uint16_t crc;
    const uint8_t* packedData;
};

// Decodes member into output (unpackedSize bytes). 0: decoded and the CRC
// matches; -1: the CRC differs; -2: an unusable block header.
int lh5Decode(const PackedMember& member, uint32_t packedSize, uint8_t* output);

// Where a growing decode puts its bytes: grow returns the start of a block
// of at least bytes bytes holding what was decoded so far (its first bytes
// as they were), or nullptr when there is no memory.
struct Lh5GrowingOutput {
    void* context;
    uint8_t* (*grow)(void* context, size_t bytes);
};

// Decodes member as lh5Decode does into a block grown as the data unpack,
// never far past what they gave. 0, -1, -2 as lh5Decode; -3: no memory.
int lh5DecodeGrowing(const PackedMember& member, uint32_t packedSize, const Lh5GrowingOutput& output);
