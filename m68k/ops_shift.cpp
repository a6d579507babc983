// The shifts and rotates: ASL, ASR, LSL, LSR, ROL, ROR, ROXL, ROXR on data
// registers (by a count or a register) and on memory words (by one).
#include "handlers.h"

namespace m68k::detail {

namespace {

// Shifts `value` of `size` by `count` (0-63) and sets the flags.
std::uint32_t shift(Core& core, int kind, bool left, std::uint32_t value, int count, int size) {
    const std::uint32_t mask = sizeMask(size);
    const std::uint32_t sign = signBit(size);
    const int bits = size * 8;
    // Callers may pass a whole register; bits above the operand size are dropped before the first
    // step.
    value &= mask;
    bool carry = false;
    bool overflow = false;
    bool x = core.flag(kFlagX);
    // Working one bit at a time gives the right carry for counts beyond the operand size too: a
    // byte shifted right logically by 9 ends as zero with carry clear.
    for (int i = 0; i < count; ++i) {
        const bool msb = (value & sign) != 0;
        const bool lsb = (value & 1) != 0;
        switch (kind) {
            case 0:  // arithmetic
                if (left) {
                    value = (value << 1) & mask;
                    carry = msb;
                    // Overflow stays set once the sign changes at any step. Byte 0x40 shifted left
                    // twice goes to 0x80, then 0x00, and still reports V.
                    if (((value & sign) != 0) != msb) overflow = true;
                } else {
                    value = (value >> 1) | (msb ? sign : 0);
                    carry = lsb;
                }
                x = carry;
                break;
            case 1:  // logical
                value = left ? (value << 1) & mask : value >> 1;
                carry = left ? msb : lsb;
                x = carry;
                break;
            case 2:  // rotate through X
                if (left) {
                    // The old X enters at the bottom and the bit pushed out becomes the new X, so
                    // X acts as one extra bit of the ring.
                    value = ((value << 1) & mask) | (x ? 1u : 0u);
                    carry = msb;
                } else {
                    value = (value >> 1) | (x ? sign : 0u);
                    carry = lsb;
                }
                x = carry;
                break;
            default:  // rotate
                if (left) {
                    value = ((value << 1) & mask) | (msb ? 1u : 0u);
                    carry = msb;
                } else {
                    value = (value >> 1) | (lsb ? sign : 0u);
                    carry = lsb;
                }
                break;
        }
    }
    (void)bits;
    // With a count of zero, C takes the value of X for the rotates through X and is cleared for
    // the other kinds.
    if (count == 0 && kind == 2) carry = x;
    core.setNz(value, size);
    core.setFlag(kFlagV, overflow);
    core.setFlag(kFlagC, carry);
    // Plain rotates leave X as it was.
    if (kind != 3) core.setFlag(kFlagX, x);
    return value;
}

}  // namespace

void opShiftRegister(Core& core, std::uint16_t op) {
    const int size = 1 << ((op >> 6) & 3);
    const bool left = (op & 0x0100) != 0;
    const int kind = (op >> 3) & 3;
    const int dn = op & 7;
    int count = (op >> 9) & 7;
    if (op & 0x0020) {
        // Until this line count holds a register number. The register's value is taken modulo 64,
        // so zero is possible here, while a zero in the immediate field means 8.
        count = static_cast<int>(core.d[count] & 63);
    } else if (count == 0) {
        count = 8;
    }
    const std::uint32_t result = shift(core, kind, left, core.d[dn], count, size);
    core.prefetch();
    // Each bit costs two cycles: a long shifted by 8 idles 4 + 16 = 20, a word by 3 idles 2 + 6 =
    // 8.
    core.idle((size == kLong ? 4 : 2) + 2 * count);
    core.setDataReg(dn, size, result);
}

void opShiftMemory(Core& core, std::uint16_t op) {
    const bool left = (op & 0x0100) != 0;
    // The memory form keeps the kind in bits 9-10, where the register form has its count.
    const int kind = (op >> 9) & 3;
    Ea ea = core.resolve((op >> 3) & 7, op & 7, kWord);
    const std::uint32_t value = core.readEa(ea, kWord);
    const std::uint32_t result = shift(core, kind, left, value, 1, kWord);
    core.prefetch();
    core.writeEa(ea, kWord, result);
}

}  // namespace m68k::detail
