// CRC-16/ARC (reflected polynomial 0xA001, initial value 0, no final
// inversion), the check value an LHA header stores for its unpacked member.
#include <array>

#include "loader/crc16.h"

namespace {

// Slice-by-8 tables: table[0] is the classic byte table, table[k] advances a
// byte through k further zero bytes, so eight bytes cost eight independent
// lookups at once.
using CrcTables = std::array<std::array<uint16_t, 256>, 8>;

constexpr CrcTables makeTables() {
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        t[0][i] = static_cast<uint16_t>(crc);
    }
    for (int k = 1; k < 8; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            t[k][i] = static_cast<uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
    return t;
}

constexpr CrcTables kTables = makeTables();

}  // namespace

uint16_t crc16(const uint8_t* data, uint32_t length) {
    return crc16Continue(0, data, length);
}

uint16_t crc16Continue(uint16_t from, const uint8_t* data, uint32_t length) {
    uint32_t crc = from;
    uint32_t i = 0;
    for (; i + 8 <= length; i += 8) {
        const uint32_t x = crc ^ (data[i] | (data[i + 1] << 8));
        crc = kTables[7][x & 0xFF] ^ kTables[6][x >> 8] ^ kTables[5][data[i + 2]] ^ kTables[4][data[i + 3]] ^
              kTables[3][data[i + 4]] ^ kTables[2][data[i + 5]] ^ kTables[1][data[i + 6]] ^
              kTables[0][data[i + 7]];
    }
    for (; i < length; ++i) crc = (crc >> 8) ^ kTables[0][(crc ^ data[i]) & 0xFF];
    return static_cast<uint16_t>(crc);
}
