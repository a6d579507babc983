// CRC-16/ARC (reflected polynomial 0xA001, initial value 0, no final
// inversion), the check value an LHA header stores for its unpacked member.
#include <array>

#include "loader/crc16.h"

namespace {

// Slice-by-4 tables: table[0] is the classic byte table, table[k] advances a
// byte through k further zero bytes, so four bytes cost four lookups at once.
using CrcTables = std::array<std::array<uint16_t, 256>, 4>;

constexpr CrcTables makeTables() {
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        t[0][i] = static_cast<uint16_t>(crc);
    }
    for (int k = 1; k < 4; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            t[k][i] = static_cast<uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
    return t;
}

constexpr CrcTables kTables = makeTables();

}  // namespace

uint16_t crc16(const uint8_t* data, uint32_t length) {
    uint32_t crc = 0;
    uint32_t i = 0;
    for (; i + 4 <= length; i += 4) {
        uint32_t x = crc ^ (data[i] | (data[i + 1] << 8));
        crc = kTables[3][x & 0xFF] ^ kTables[2][x >> 8] ^ kTables[1][data[i + 2]] ^ kTables[0][data[i + 3]];
    }
    for (; i < length; ++i) crc = (crc >> 8) ^ kTables[0][(crc ^ data[i]) & 0xFF];
    return static_cast<uint16_t>(crc);
}
