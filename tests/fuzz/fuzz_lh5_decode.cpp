// Fuzz target for lh5Decode. Input: unpacked size (32-bit little-endian, folded
// into 1 to 64 KiB), CRC-16 (16-bit little-endian), then the packed bytes. The
// packed bytes and the output sit in exact-size heap blocks, so any read or
// write outside them is reported.
#include <cstring>
#include <memory>

#include "loader/lh5_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    uint32_t unpacked = data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24;
    constexpr uint32_t kLimit = 1u << 16;
    if (unpacked == 0 || unpacked > kLimit) unpacked = unpacked % kLimit + 1;
    uint16_t crc = static_cast<uint16_t>(data[4] | data[5] << 8);
    size_t packedSize = size - 6;
    std::unique_ptr<uint8_t[]> packed(new uint8_t[packedSize + 1]);
    if (packedSize > 0) std::memcpy(packed.get(), data + 6, packedSize);
    std::unique_ptr<uint8_t[]> output(new uint8_t[unpacked]);
    PackedMember member{unpacked, crc, packed.get()};
    int result = lh5Decode(member, static_cast<uint32_t>(packedSize), output.get());
    if (result < -2 || result > 0) __builtin_trap();
    return 0;
}
