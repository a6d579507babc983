// Decimal arithmetic: ABCD, SBCD and NBCD, with the flags the 68000 leaves
// for invalid digits as well as valid ones.
#include "handlers.h"

namespace m68k::detail {

namespace {

// Works on packed decimal bytes in two steps: a plain binary sum or difference, then a correction
// of 6 in each digit that needs one. opAbcdSbcd and opNbcd fetch the operands, pass them to
// addDecimal or subtractDecimal, which also set the flags, and store the byte returned. X is taken
// in and replaced, while Z is cleared by a nonzero byte but not set by a zero one, so a longer
// number can be processed byte by byte from its low end.
std::uint8_t addDecimal(Core& core, std::uint8_t src, std::uint8_t dst) {
    const unsigned x = core.flag(kFlagX) ? 1u : 0u;
    const unsigned sum = dst + src + x;
    // Bits 3 and 7 mark a binary carry out of the low and high digit.
    const unsigned binaryCarry = ((dst & src) | (~sum & (dst | src))) & 0x88;
    // Adding 0x66 carries out of a digit above 9, flipping bit 4 or 8. 0x45 + 0x38 sums to 0x7D,
    // which gives 0x08 here, a correction of 0x06 and the result 0x83.
    const unsigned decimalCarry = (((sum + 0x66) ^ sum) & 0x110) >> 1;
    const unsigned correction = (binaryCarry | decimalCarry) - ((binaryCarry | decimalCarry) >> 2);
    const unsigned result = sum + correction;
    // The correction can carry too: 0x99 + 0x01 is 0x9A in binary, then 0x100 after adding 0x66.
    const bool carry = ((binaryCarry | (sum & ~result)) >> 7) & 1;
    core.setFlag(kFlagC, carry);
    core.setFlag(kFlagX, carry);
    core.setFlag(kFlagV, ((~sum & result) >> 7) & 1);
    core.setFlag(kFlagN, (result & 0x80) != 0);
    if (result & 0xFF) core.setFlag(kFlagZ, false);
    return static_cast<std::uint8_t>(result);
}

std::uint8_t subtractDecimal(Core& core, std::uint8_t src, std::uint8_t dst) {
    const unsigned x = core.flag(kFlagX) ? 1u : 0u;
    const unsigned diff = dst - src - x;
    // The borrows out of bits 3 and 7. Negating 0x01 borrows from both digits, so 0xFF less 0x66
    // leaves 0x99 with carry set.
    const unsigned binaryCarry = ((~dst & src) | (diff & ~dst) | (diff & src)) & 0x88;
    const unsigned correction = binaryCarry - (binaryCarry >> 2);
    const unsigned result = diff - correction;
    const bool carry = ((binaryCarry | (~diff & result)) >> 7) & 1;
    core.setFlag(kFlagC, carry);
    core.setFlag(kFlagX, carry);
    core.setFlag(kFlagV, ((diff & ~result) >> 7) & 1);
    core.setFlag(kFlagN, (result & 0x80) != 0);
    if (result & 0xFF) core.setFlag(kFlagZ, false);
    return static_cast<std::uint8_t>(result);
}

}  // namespace

void opAbcdSbcd(Core& core, std::uint16_t op) {
    const bool add = (op >> 12) == 0xC;
    const int rx = (op >> 9) & 7;
    const int ry = op & 7;
    if ((op & 0x0008) == 0) {
        const std::uint8_t src = static_cast<std::uint8_t>(core.d[ry]);
        const std::uint8_t dst = static_cast<std::uint8_t>(core.d[rx]);
        const std::uint8_t result = add ? addDecimal(core, src, dst) : subtractDecimal(core, src, dst);
        core.prefetch();
        core.idle(2);
        core.setDataReg(rx, kByte, result);
        return;
    }
    // The source is read before the destination register is decremented, so naming one register
    // twice uses two successive bytes.
    Ea srcEa = core.resolve(kPreDec, ry, kByte);
    const std::uint8_t src = static_cast<std::uint8_t>(core.readEa(srcEa, kByte));
    Ea dstEa = core.resolve(kPreDec, rx, kByte, false);
    const std::uint8_t dst = static_cast<std::uint8_t>(core.readEa(dstEa, kByte));
    const std::uint8_t result = add ? addDecimal(core, src, dst) : subtractDecimal(core, src, dst);
    core.prefetch();
    core.writeEa(dstEa, kByte, result);
}

void opNbcd(Core& core, std::uint16_t op) {
    Ea ea = core.resolve((op >> 3) & 7, op & 7, kByte);
    const std::uint8_t value = static_cast<std::uint8_t>(core.readEa(ea, kByte));
    const std::uint8_t result = subtractDecimal(core, value, 0);
    core.prefetch();
    if (ea.mode == kDataReg) core.idle(2);
    core.writeEa(ea, kByte, result);
}

}  // namespace m68k::detail
