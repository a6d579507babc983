// Fuzz target for the lh5 decoders. Input: unpacked size (32-bit
// little-endian, taken as it is up to the program's 256 MiB member cap),
// CRC-16 (16-bit little-endian), then the packed bytes. The growing decoder
// the formats path uses gets every size: its output grows only as the data
// unpack, so a small input that declares much allocates little. Where the
// size is small, the classic decoder gets the same input in an exact-size
// block and must agree with it byte for byte.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "loader/lh5_decoder.h"

namespace {

constexpr uint32_t kMemberCap = 256u << 20;  // the program's member cap
constexpr uint32_t kClassicCheck = 1u << 20;

struct Grown {
    uint8_t* data = nullptr;
    size_t size = 0;
    ~Grown() { std::free(data); }
};

uint8_t* grow(void* context, size_t bytes) {
    auto& grown = *static_cast<Grown*>(context);
    if (bytes < grown.size) __builtin_trap();  // it only ever grows
    void* more = std::realloc(grown.data, bytes);
    if (more == nullptr) return nullptr;
    grown.data = static_cast<uint8_t*>(more);
    grown.size = bytes;
    return grown.data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    const uint32_t unpacked = data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24;
    if (unpacked == 0 || unpacked > kMemberCap) return 0;  // refused before decoding, as the program does
    const auto crc = static_cast<uint16_t>(data[4] | data[5] << 8);
    const size_t packedSize = size - 6;
    std::unique_ptr<uint8_t[]> packed(new uint8_t[packedSize + 1]);
    if (packedSize > 0) std::memcpy(packed.get(), data + 6, packedSize);
    const PackedMember member{unpacked, crc, packed.get()};
    Grown grown;
    const int result =
        lh5DecodeGrowing(member, static_cast<uint32_t>(packedSize), Lh5GrowingOutput{&grown, grow});
    if (result < -2 || result > 0) __builtin_trap();
    if (result != -2 && grown.size != unpacked) __builtin_trap();
    if (unpacked > kClassicCheck) return 0;
    std::unique_ptr<uint8_t[]> output(new uint8_t[unpacked]);
    const int classic = lh5Decode(member, static_cast<uint32_t>(packedSize), output.get());
    if (classic != result) __builtin_trap();
    if (result != -2 && std::memcmp(output.get(), grown.data, unpacked) != 0) __builtin_trap();
    return 0;
}
