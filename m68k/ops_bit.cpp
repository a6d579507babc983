// BTST, BCHG, BCLR and BSET with the bit number in a register or an
// immediate word: 32 bits of a data register, 8 bits of a memory byte.
#include "handlers.h"

namespace m68k::detail {

namespace {

// Tests one bit, reports its old state in Z, and then leaves, flips, clears or sets it.
// opBitDynamic takes the bit number from a data register and opBitStatic from an immediate word;
// both pass it unreduced to bitOperation, which wraps it to 32 bits for a register or 8 for
// memory.
void bitOperation(Core& core, std::uint16_t op, std::uint32_t bitNumber) {
    const int kind = (op >> 6) & 3;  // 0 BTST, 1 BCHG, 2 BCLR, 3 BSET
    const int mode = (op >> 3) & 7;
    if (mode == kDataReg) {
        const int dn = op & 7;
        const int bit = static_cast<int>(bitNumber & 31);
        const std::uint32_t mask = 1u << bit;
        core.setFlag(kFlagZ, (core.d[dn] & mask) == 0);
        core.prefetch();
        switch (kind) {
            case 0:
                core.idle(2);
                return;
            case 1:
                core.d[dn] ^= mask;
                break;
            case 2:
                core.d[dn] &= ~mask;
                break;
            default:
                core.d[dn] |= mask;
                break;
        }
        // Changing a bit in the upper half takes longer, and clearing adds two cycles more: BCLR
        // of bit 20 idles 4 + 2 = 6, BSET of bit 3 only 2.
        core.idle((bit >= 16 ? 4 : 2) + (kind == 2 ? 2 : 0));
        return;
    }
    Ea ea = core.resolve(mode, op & 7, kByte);
    const std::uint32_t value = core.readEa(ea, kByte);
    const std::uint32_t mask = 1u << (bitNumber & 7);
    // Z must come from the value as read, before the switch changes the bit.
    core.setFlag(kFlagZ, (value & mask) == 0);
    core.prefetch();
    switch (kind) {
        case 0:
            if (ea.mode == kImmediate) core.idle(2);
            return;
        case 1:
            core.writeEa(ea, kByte, value ^ mask);
            return;
        case 2:
            core.writeEa(ea, kByte, value & ~mask);
            return;
        default:
            core.writeEa(ea, kByte, value | mask);
            return;
    }
}

}  // namespace

void opBitDynamic(Core& core, std::uint16_t op) {
    bitOperation(core, op, core.d[(op >> 9) & 7]);
}

void opBitStatic(Core& core, std::uint16_t op) {
    // The bit number's word precedes the operand's extension words, so it has to leave the queue
    // before bitOperation resolves the address.
    const std::uint32_t bitNumber = core.nextWord() & 0xFF;
    bitOperation(core, op, bitNumber);
}

}  // namespace m68k::detail
