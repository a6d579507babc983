// AND, OR, EOR and their immediate forms (also to CCR and SR), NOT, CLR,
// TST, TAS, Scc, EXT and SWAP.
#include "handlers.h"

namespace m68k::detail {

namespace {

// Carries out the bitwise instructions and several single-operand ones, mostly in one sequence:
// decode the fields, resolve and read the operand, set the flags, advance the instruction queue
// and write the result. The small field helpers and logic serve the handlers, which differ chiefly
// in operand source, idle cycles and the order of the last steps. That order decides the sequence
// of bus accesses, so it matters even where the stored result would be the same.
int sizeField(std::uint16_t op) {
    return 1 << ((op >> 6) & 3);
}
int eaMode(std::uint16_t op) {
    return (op >> 3) & 7;
}
int eaReg(std::uint16_t op) {
    return op & 7;
}
int regField(std::uint16_t op) {
    return (op >> 9) & 7;
}

// Kind 0 is OR, 1 is AND and anything else exclusive OR. The result is not cut to the operand
// size; callers mask it or narrow it with a cast.
std::uint32_t logic(int kind, std::uint32_t a, std::uint32_t b) {
    switch (kind) {
        case 0:
            return a | b;
        case 1:
            return a & b;
        default:
            return a ^ b;
    }
}

}  // namespace

void opAndOr(Core& core, std::uint16_t op) {
    const int kind = (op >> 12) == 0x8 ? 0 : 1;
    const int size = sizeField(op);
    const int dn = regField(op);
    Ea ea = core.resolve(eaMode(op), eaReg(op), size);
    const std::uint32_t value = core.readEa(ea, size);
    // The whole data register goes in, so the mask is what keeps bits above the operand size out
    // of the result.
    const std::uint32_t result = logic(kind, value, core.d[dn]) & sizeMask(size);
    core.setLogicFlags(result, size);
    core.prefetch();
    // Bit 8 gives the direction: set, the result goes back to the effective address; clear, it
    // goes to Dn.
    if (op & 0x0100) {
        core.writeEa(ea, size, result, true);
        return;
    }
    // A long result into Dn idles 4 cycles after a register or immediate operand, but 2 after one
    // read from memory.
    if (size == kLong) core.idle(ea.mode == kDataReg || ea.mode == kImmediate ? 4 : 2);
    core.setDataReg(dn, size, result);
}

void opEor(Core& core, std::uint16_t op) {
    const int size = sizeField(op);
    Ea ea = core.resolve(eaMode(op), eaReg(op), size);
    const std::uint32_t value = core.readEa(ea, size);
    const std::uint32_t result = (value ^ core.d[regField(op)]) & sizeMask(size);
    core.setLogicFlags(result, size);
    core.prefetch();
    if (ea.mode == kDataReg && size == kLong) core.idle(4);
    core.writeEa(ea, size, result, true);
}

void opLogicImmediate(Core& core, std::uint16_t op) {
    const int which = (op >> 9) & 7;
    const int kind = which == 0 ? 0 : which == 1 ? 1 : 2;
    const int size = sizeField(op);
    // The immediate comes first in the instruction stream, so it must be consumed before resolve
    // takes the operand's extension words.
    const std::uint32_t imm = core.immediate(size);
    Ea ea = core.resolve(eaMode(op), eaReg(op), size);
    const std::uint32_t value = core.readEa(ea, size);
    const std::uint32_t result = logic(kind, imm, value) & sizeMask(size);
    core.setLogicFlags(result, size);
    core.prefetch();
    if (ea.mode == kDataReg && size == kLong) core.idle(4);
    core.writeEa(ea, size, result, true);
}

void opLogicToSr(Core& core, std::uint16_t op) {
    const int which = (op >> 9) & 7;
    const int kind = which == 0 ? 0 : which == 1 ? 1 : 2;
    const bool wholeSr = (op & 0x0040) != 0;
    // The privilege check stands before the immediate is taken, so a refused instruction changes
    // neither the queue nor the status register here. The CCR form skips the check.
    if (wholeSr && !core.requireSupervisor()) return;
    const std::uint16_t imm = core.nextWord();
    if (wholeSr) {
        core.setSr(static_cast<std::uint16_t>(logic(kind, imm, core.sr)));
    } else {
        core.setCcr(static_cast<std::uint8_t>(logic(kind, imm & 0xFF, core.sr & 0xFF)));
    }
    core.idle(8);
    // The queue is refilled: the mode, and so the program space, may have changed.
    core.jump(core.pc - 2);
}

void opNot(Core& core, std::uint16_t op) {
    const int size = sizeField(op);
    Ea ea = core.resolve(eaMode(op), eaReg(op), size);
    const std::uint32_t result = ~core.readEa(ea, size) & sizeMask(size);
    core.setLogicFlags(result, size);
    core.prefetch();
    if (ea.mode == kDataReg && size == kLong) core.idle(2);
    core.writeEa(ea, size, result, true);
}

void opClr(Core& core, std::uint16_t op) {
    const int size = sizeField(op);
    Ea ea = core.resolve(eaMode(op), eaReg(op), size);
    // The 68000 reads the operand before clearing it.
    if (ea.mode != kDataReg) core.readEa(ea, size);
    // The flags describe the zero being stored, not the operand that was read.
    core.setLogicFlags(0, size);
    core.prefetch();
    if (ea.mode == kDataReg && size == kLong) core.idle(2);
    core.writeEa(ea, size, 0, true);
}

void opTst(Core& core, std::uint16_t op) {
    const int size = sizeField(op);
    Ea ea = core.resolve(eaMode(op), eaReg(op), size);
    core.setLogicFlags(core.readEa(ea, size), size);
    core.prefetch();
}

void opTas(Core& core, std::uint16_t op) {
    Ea ea = core.resolve(eaMode(op), eaReg(op), kByte);
    const std::uint32_t value = core.readEa(ea, kByte);
    // The flags reflect the byte before bit 7 is set: a byte of 0x00 gives Z set although 0x80 is
    // stored.
    core.setLogicFlags(value, kByte);
    if (ea.mode == kDataReg) {
        core.setDataReg(ea.reg, kByte, value | 0x80);
        core.prefetch();
        return;
    }
    core.idle(2);
    // The write directly follows the read and the prefetch comes last, unlike the other memory
    // writes in these handlers.
    core.writeEa(ea, kByte, value | 0x80);
    core.prefetch();
}

void opScc(Core& core, std::uint16_t op) {
    const bool set = core.condition((op >> 8) & 15);
    Ea ea = core.resolve(eaMode(op), eaReg(op), kByte);
    if (ea.mode == kDataReg) {
        core.prefetch();
        if (set) core.idle(2);
        core.setDataReg(ea.reg, kByte, set ? 0xFF : 0);
        return;
    }
    // The value is discarded, but the read still takes place on the bus before the write.
    core.readEa(ea, kByte);
    core.prefetch();
    core.writeEa(ea, kByte, set ? 0xFF : 0);
}

void opExt(Core& core, std::uint16_t op) {
    const int dn = eaReg(op);
    // Bit 6 selects word to long; otherwise a byte is extended to a word, 0x80 becoming 0xFF80.
    if (op & 0x0040) {
        core.d[dn] = signExtend(core.d[dn], kWord);
        core.setLogicFlags(core.d[dn], kLong);
    } else {
        core.setDataReg(dn, kWord, signExtend(core.d[dn], kByte));
        core.setLogicFlags(core.d[dn], kWord);
    }
    core.prefetch();
}

void opSwap(Core& core, std::uint16_t op) {
    const int dn = eaReg(op);
    core.d[dn] = (core.d[dn] << 16) | (core.d[dn] >> 16);
    // N and Z cover all 32 bits after the exchange: 0x12348000 becomes 0x80001234, so N is set.
    core.setLogicFlags(core.d[dn], kLong);
    core.prefetch();
}

}  // namespace m68k::detail
