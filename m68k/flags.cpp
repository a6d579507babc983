// The status register: mode switches that swap the stack pointers, and the
// flag and condition rules the instructions share.
#include "core.h"

namespace m68k::detail {

// a[7] is the stack pointer of the current mode and inactiveSp holds the other. A write that may
// change S has to come through here, or the two would end up under the wrong mode.
void Core::setSr(std::uint16_t value) {
    value &= kSrMask;
    const bool wasSupervisor = (sr & kFlagS) != 0;
    const bool supervisor = (value & kFlagS) != 0;
    if (wasSupervisor != supervisor) {
        const std::uint32_t sp = a[7];
        a[7] = inactiveSp;
        inactiveSp = sp;
    }
    sr = value;
}

// Only the operand's own bits count: as a byte, 0x100 is zero and 0x80 is negative.
void Core::setNz(std::uint32_t value, int size) {
    value &= sizeMask(size);
    setFlag(kFlagZ, value == 0);
    setFlag(kFlagN, (value & signBit(size)) != 0);
}

void Core::setLogicFlags(std::uint32_t value, int size) {
    setNz(value, size);
    sr = static_cast<std::uint16_t>(sr & ~(kFlagV | kFlagC));
}

// Signed tests compare N with V because overflow inverts the sign. Comparing bytes 127 and -1
// gives 0x80 with N and V both set, so case 12, greater or equal, holds.
bool Core::condition(int cc) const {
    const bool c = flag(kFlagC), v = flag(kFlagV), z = flag(kFlagZ), n = flag(kFlagN);
    switch (cc & 15) {
        case 0:
            return true;
        case 1:
            return false;
        case 2:
            return !c && !z;
        case 3:
            return c || z;
        case 4:
            return !c;
        case 5:
            return c;
        case 6:
            return !z;
        case 7:
            return z;
        case 8:
            return !v;
        case 9:
            return v;
        case 10:
            return !n;
        case 11:
            return n;
        case 12:
            return n == v;
        case 13:
            return n != v;
        case 14:
            return !z && n == v;
        default:
            return z || n != v;
    }
}

// Bits above the operand survive: writing byte 0xAB to 0x12345678 leaves 0x123456AB.
void Core::setDataReg(int r, int size, std::uint32_t value) {
    const std::uint32_t mask = sizeMask(size);
    d[r] = (d[r] & ~mask) | (value & mask);
}

}  // namespace m68k::detail
