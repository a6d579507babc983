// Addition and subtraction with the 68000's flags.
#include "arithmetic.h"

namespace m68k::detail {

namespace {

// Shared last step of the add, subtract and compare routines. The callers compute carry and
// overflow because these need the operands; N and Z come from the result cut to the operand size.
void setResultFlags(Core& core, std::uint32_t result, bool carry, bool overflow, int size, bool extended,
                    bool setX) {
    const std::uint32_t mask = sizeMask(size);
    result &= mask;
    if (extended) {
        // In a multi-word chain, one non-zero part must leave Z clear even if later parts are
        // zero, so a zero result changes nothing here.
        if (result != 0) core.setFlag(kFlagZ, false);
    } else {
        core.setFlag(kFlagZ, result == 0);
    }
    core.setFlag(kFlagN, (result & signBit(size)) != 0);
    core.setFlag(kFlagV, overflow);
    core.setFlag(kFlagC, carry);
    if (setX) core.setFlag(kFlagX, carry);
}

}  // namespace

std::uint32_t addWithFlags(Core& core, std::uint32_t src, std::uint32_t dst, bool x, int size,
                           bool extended) {
    const std::uint32_t mask = sizeMask(size);
    const std::uint32_t sign = signBit(size);
    src &= mask;
    dst &= mask;
    const std::uint32_t result = (dst + src + (x ? 1u : 0u)) & mask;
    // Carry out is rebuilt from the top bits, as the sum is already masked. Byte 0xFF + 0x01 gives
    // 0x00: the top bit was set in an operand and is gone from the result, so carry is set.
    const bool carry = (((src & dst) | (~result & (src | dst))) & sign) != 0;
    // Overflow means both operands differ in sign from the result: byte 0x7F + 0x01 = 0x80 sets
    // it, 0xFF + 0x01 = 0x00 does not.
    const bool overflow = (((src ^ result) & (dst ^ result)) & sign) != 0;
    setResultFlags(core, result, carry, overflow, size, extended, true);
    return result;
}

std::uint32_t subWithFlags(Core& core, std::uint32_t src, std::uint32_t dst, bool x, int size,
                           bool extended) {
    const std::uint32_t mask = sizeMask(size);
    const std::uint32_t sign = signBit(size);
    src &= mask;
    dst &= mask;
    const std::uint32_t result = (dst - src - (x ? 1u : 0u)) & mask;
    // Here carry is a borrow: byte 0x00 - 0x01 gives 0xFF and sets it.
    const bool carry = (((src & ~dst) | (result & ~dst) | (src & result)) & sign) != 0;
    // Overflow needs operands of different sign and a result whose sign left that of dst: byte
    // 0x80 - 0x01 = 0x7F.
    const bool overflow = (((src ^ dst) & (result ^ dst)) & sign) != 0;
    setResultFlags(core, result, carry, overflow, size, extended, true);
    return result;
}

void compareFlags(Core& core, std::uint32_t src, std::uint32_t dst, int size) {
    const std::uint32_t mask = sizeMask(size);
    const std::uint32_t sign = signBit(size);
    src &= mask;
    dst &= mask;
    const std::uint32_t result = (dst - src) & mask;
    const bool carry = (((src & ~dst) | (result & ~dst) | (src & result)) & sign) != 0;
    const bool overflow = (((src ^ dst) & (result ^ dst)) & sign) != 0;
    setResultFlags(core, result, carry, overflow, size, false, false);
}

}  // namespace m68k::detail
