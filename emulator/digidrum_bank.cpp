// The built-in bank of 40 DigiDrum samples: unsigned 8-bit, zero line 128,
// stored back to back in digidrums.bin, which the build embeds.
#include <array>

#include "emulator/digidrums.h"

extern const uint8_t kDigiDrumBankData[kDigiDrumBankBytes];

namespace {

constexpr std::array<int32_t, kDigiDrumCount> kLengths = {
    631, 631,  490, 490, 699, 505,  727, 480, 2108, 4231,  //
    378, 1527, 258, 258, 451, 1795, 271, 633, 1379, 147,   //
    139, 85,   150, 507, 230, 120,  271, 293, 391,  391,   //
    391, 407,  407, 407, 317, 407,  311, 459, 329,  656,
};

constexpr std::array<int32_t, kDigiDrumCount> offsetsOf(const std::array<int32_t, kDigiDrumCount>& lengths) {
    std::array<int32_t, kDigiDrumCount> offsets{};
    int32_t offset = 0;
    for (int i = 0; i < kDigiDrumCount; ++i) {
        offsets[i] = offset;
        offset += lengths[i];
    }
    return offsets;
}

constexpr std::array<int32_t, kDigiDrumCount> kOffsets = offsetsOf(kLengths);
static_assert(kOffsets[kDigiDrumCount - 1] + kLengths[kDigiDrumCount - 1] == kDigiDrumBankBytes);

}  // namespace

// Numbers outside 0..39 are the caller's to refuse; the player never asks for them.
DigiDrumSample digiDrumSample(int number) {
    return {kDigiDrumBankData + kOffsets[number], kLengths[number]};
}
