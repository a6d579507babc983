// The lh5 decoder: a packed member's bit stream back into its bytes, checked
// against the CRC-16 its archive header stores.
#pragma once

#include <cstdint>

struct PackedMember {
    uint32_t unpackedSize;
    uint16_t crc;
    const uint8_t* packedData;
};

// Decodes member into output (unpackedSize bytes). 0: decoded and the CRC
// matches; -1: the CRC differs; -2: an unusable block header.
int lh5Decode(const PackedMember& member, uint32_t packedSize, uint8_t* output);
