// CRC-16/ARC, the check value an LHA header stores for its unpacked member.
#pragma once

#include <cstdint>

uint16_t crc16(const uint8_t* data, uint32_t length);
