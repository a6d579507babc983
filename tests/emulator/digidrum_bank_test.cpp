// The built-in DigiDrum bank: its layout, its silent tails, its use of the
// whole 8-bit range, and the quieter copies that songs pick by sample number.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "emulator/digidrums.h"

namespace {

constexpr std::array<int32_t, kDigiDrumCount> kExpectedLengths = {
    631, 631, 490, 490, 699, 505, 727, 480, 2108, 4231, 378, 1527, 258, 258, 451, 1795, 271, 633, 1379, 147,
    139, 85,  150, 507, 230, 120, 271, 293, 391,  391,  391, 407,  407, 407, 317, 407,  311, 459, 329,  656,
};

TEST(DigiDrumBank, HoldsFortySamplesBackToBackWithTheirLengths) {
    const uint8_t* expectedStart = digiDrumSample(0).bytes;
    int32_t total = 0;
    for (int n = 0; n < kDigiDrumCount; ++n) {
        const DigiDrumSample sample = digiDrumSample(n);
        EXPECT_EQ(sample.length, kExpectedLengths[n]) << "sample " << n;
        EXPECT_EQ(sample.bytes, expectedStart) << "sample " << n;
        expectedStart = sample.bytes + sample.length;
        total += sample.length;
    }
    EXPECT_EQ(total, kDigiDrumBankBytes);
    EXPECT_EQ(total, 24757);
}

TEST(DigiDrumBank, EverySampleEndsInSevenBytesOfTheZeroLine) {
    for (int n = 0; n < kDigiDrumCount; ++n) {
        const DigiDrumSample sample = digiDrumSample(n);
        const uint8_t* end = sample.bytes + sample.length;
        EXPECT_TRUE(std::all_of(end - 7, end, [](uint8_t b) { return b == 128; })) << "sample " << n;
    }
}

// Loud samples are clipped at both ends of the range; the quieter copies
// (seven of them) are the ones allowed to stay inside it.
TEST(DigiDrumBank, MostSamplesReachBothEndsOfTheRange) {
    int fullRange = 0;
    for (int n = 0; n < kDigiDrumCount; ++n) {
        const DigiDrumSample sample = digiDrumSample(n);
        const auto [lo, hi] = std::minmax_element(sample.bytes, sample.bytes + sample.length);
        if (*lo == 0 && *hi == 255) ++fullRange;
    }
    EXPECT_GE(fullRange, kDigiDrumCount - 7);
}

struct QuieterCopy {
    int copy;
    int source;
    double factor;
};

// The copy's factor is fitted from the bytes, must lie near the nominal one,
// and must then explain every byte to within rounding.
TEST(DigiDrumBank, QuieterCopiesAreTheirSourceScaledAboutTheZeroLine) {
    const QuieterCopy copies[] = {{1, 0, 0.31},   {3, 2, 0.31},   {13, 12, 0.5}, {29, 28, 0.62},
                                  {30, 28, 0.40}, {32, 31, 0.62}, {33, 31, 0.32}};
    for (const QuieterCopy& c : copies) {
        const DigiDrumSample copy = digiDrumSample(c.copy);
        const DigiDrumSample source = digiDrumSample(c.source);
        ASSERT_EQ(copy.length, source.length) << "sample " << c.copy;
        double cross = 0.0;
        double power = 0.0;
        for (int i = 0; i < source.length; ++i) {
            cross += (copy.bytes[i] - 128.0) * (source.bytes[i] - 128.0);
            power += (source.bytes[i] - 128.0) * (source.bytes[i] - 128.0);
        }
        ASSERT_GT(power, 0.0) << "source " << c.source << " is silent";
        const double fitted = cross / power;
        EXPECT_NEAR(fitted, c.factor, 0.02) << "sample " << c.copy;
        double worst = 0.0;
        for (int i = 0; i < source.length; ++i) {
            worst = std::max(worst, std::fabs(copy.bytes[i] - (128.0 + fitted * (source.bytes[i] - 128.0))));
        }
        EXPECT_LE(worst, 1.0) << "sample " << c.copy;
    }
}

}  // namespace
