// CRC-16/ARC, the check value an LHA header stores for its unpacked member.
#pragma once

#include <cstdint>

uint16_t crc16(const uint8_t* data, uint32_t length);
// The same continued from the CRC of the bytes before data: a member checked
// piece by piece, while each piece is still in the cache.
uint16_t crc16Continue(uint16_t crc, const uint8_t* data, uint32_t length);
