// The decoding table: each of the 65536 opcodes to its handler, with the
// addressing modes each instruction allows; everything else is illegal.
#include <array>

#include "core.h"
#include "handlers.h"

namespace m68k::detail {

namespace {

// The mode sets have one bit per EaMode value, so mode 7 with register 4, the immediate, tests bit
// 11. Unassigned mode 7 registers become kInvalid and are refused whatever the set holds.
bool allows(unsigned modes, int mode, int reg) {
    const EaMode m = Core::modeOf(mode, reg);
    return m != kInvalid && (modes & (1u << m)) != 0;
}

// Line 0: immediates, bit operations, MOVEP.
Handler decodeLine0(std::uint16_t op, int mode, int reg, int size) {
    // Bit 8 marks a bit number held in a data register. Mode 1 is no valid target for a bit
    // operation, and MOVEP takes up that space.
    if (op & 0x0100) {
        if (mode == 1) return opMovep;
        const int kind = (op >> 6) & 3;
        // Kind 0 is BTST, which only reads its operand and so accepts more modes than the three
        // that write it back.
        return allows(kind == 0 ? kEaData : kEaDataAlterable, mode, reg) ? opBitDynamic : nullptr;
    }
    const int which = (op >> 9) & 7;
    if (which == 4) {
        const int kind = (op >> 6) & 3;
        // With the bit number in an extension word, BTST loses the immediate operand but keeps the
        // PC-relative ones.
        const unsigned modes = kind == 0 ? (kEaData & ~(1u << kImmediate)) : kEaDataAlterable;
        return allows(modes, mode, reg) ? opBitStatic : nullptr;
    }
    // For ORI, ANDI and EORI an immediate destination means the status register: byte size for
    // CCR, word for SR. This must come before the general test below, which refuses an immediate
    // destination.
    if ((which == 0 || which == 1 || which == 5) && mode == 7 && reg == 4) {
        if (size == 0 || size == 1) return opLogicToSr;
        return nullptr;
    }
    if (size == 3 || !allows(kEaDataAlterable, mode, reg)) return nullptr;
    switch (which) {
        case 0:
        case 1:
        case 5:
            return opLogicImmediate;
        case 2:
        case 3:
            return opAddiSubi;
        case 6:
            return opCmpi;
        // Only 7 gets here, as 4 was handled above.
        default:
            return nullptr;
    }
}

// MOVE has its own size code in the top four bits: 1 is byte, 3 word and 2 long. Its destination
// field is also reversed, register above mode: 0x2040 has destination mode 1 and register 0, a
// long move from D0 to A0.
Handler decodeMove(std::uint16_t op, int mode, int reg) {
    const int size = (op >> 12) == 1 ? kByte : (op >> 12) == 3 ? kWord : kLong;
    const int destMode = (op >> 6) & 7;
    const int destReg = (op >> 9) & 7;
    if (!allows(kEaAll, mode, reg)) return nullptr;
    // Address registers have no byte access, neither as source nor, below, as destination.
    if (size == kByte && mode == 1) return nullptr;
    if (destMode == 1) return size == kByte ? nullptr : opMove;
    return allows(kEaDataAlterable, destMode, destReg) ? opMove : nullptr;
}

// Matches opcodes with no general operand field, first the exact words, then those with a register
// or vector number in the low bits. A null result sends the caller on to the general patterns.
Handler decodeLine4Fixed(std::uint16_t op) {
    switch (op) {
        case 0x4AFC:
            return opIllegal;
        case 0x4E70:
            return opReset;
        case 0x4E71:
            return opNop;
        case 0x4E72:
            return opStop;
        case 0x4E73:
            return opRte;
        case 0x4E75:
            return opRts;
        case 0x4E76:
            return opTrapv;
        case 0x4E77:
            return opRtr;
        default:
            break;
    }
    if ((op & 0xFFF0) == 0x4E40) return opTrap;
    if ((op & 0xFFF8) == 0x4E50) return opLink;
    if ((op & 0xFFF8) == 0x4E58) return opUnlk;
    if ((op & 0xFFF0) == 0x4E60) return opMoveUsp;
    // The mask ignores bit 6, which selects the size, so 0x4880 and 0x48C0 both match, each with
    // any of the eight registers.
    if ((op & 0xFFB8) == 0x4880) return opExt;
    if ((op & 0xFFF8) == 0x4840) return opSwap;
    return nullptr;
}

Handler decodeLine4(std::uint16_t op, int mode, int reg, int size) {
    // Tried first because these opcodes lie inside the ranges decoded below: SWAP, at 0x4840, is
    // the PEA pattern with a data register.
    if (Handler fixed = decodeLine4Fixed(op)) return fixed;
    if (op & 0x0100) {
        if (size == 2) return allows(kEaData, mode, reg) ? opChk : nullptr;
        if (size == 3) return allows(kEaControl, mode, reg) ? opLea : nullptr;
        return nullptr;
    }
    switch ((op >> 8) & 0xF) {
        case 0x0:
            // In the single-operand groups size 3 is no operand size, and the 68000 uses it for
            // the moves to and from SR and CCR and for TAS.
            if (size == 3) return allows(kEaDataAlterable, mode, reg) ? opMoveFromSr : nullptr;
            return allows(kEaDataAlterable, mode, reg) ? opNegNegx : nullptr;
        case 0x2:
            return size != 3 && allows(kEaDataAlterable, mode, reg) ? opClr : nullptr;
        case 0x4:
            if (size == 3) return allows(kEaData, mode, reg) ? opMoveToCcr : nullptr;
            return allows(kEaDataAlterable, mode, reg) ? opNegNegx : nullptr;
        case 0x6:
            if (size == 3) return allows(kEaData, mode, reg) ? opMoveToSr : nullptr;
            return allows(kEaDataAlterable, mode, reg) ? opNot : nullptr;
        case 0x8:
            if (size == 0) return allows(kEaDataAlterable, mode, reg) ? opNbcd : nullptr;
            if (size == 1) return allows(kEaControl, mode, reg) ? opPea : nullptr;
            // Storing registers cannot go to PC-relative addresses, but may use -(An), mode 4,
            // which is not a control mode.
            return allows(kEaControl & ~((1u << kPcDisp) | (1u << kPcIndex)), mode, reg) || (mode == 4)
                       ? opMovemToMemory
                       : nullptr;
        case 0xA:
            if (size == 3) return allows(kEaDataAlterable, mode, reg) ? opTas : nullptr;
            return allows(kEaDataAlterable, mode, reg) ? opTst : nullptr;
        case 0xC:
            // Loading is the mirror case: PC-relative sources are fine, and (An)+, mode 3, is the
            // extra one.
            if (size >= 2) return allows(kEaControl, mode, reg) || mode == 3 ? opMovemToRegisters : nullptr;
            return nullptr;
        case 0xE:
            if (size == 2) return allows(kEaControl, mode, reg) ? opJsr : nullptr;
            if (size == 3) return allows(kEaControl, mode, reg) ? opJmp : nullptr;
            return nullptr;
        default:
            return nullptr;
    }
}

// Size 3 selects the condition group, where mode 1 means DBcc instead of an address register. In
// the other sizes mode 1 is a real destination, except for bytes.
Handler decodeLine5(int mode, int reg, int size) {
    if (size == 3) {
        if (mode == 1) return opDbcc;
        return allows(kEaDataAlterable, mode, reg) ? opScc : nullptr;
    }
    if (mode == 1 && size == 0) return nullptr;
    return allows(kEaAlterable, mode, reg) ? opAddqSubq : nullptr;
}

// Lines 8, 9, B, C, D: the two-operand group with its special cases.
Handler decodeTwoOperand(std::uint16_t op, int mode, int reg, int size) {
    const int line = op >> 12;
    const bool toEa = (op & 0x0100) != 0;
    // Size 3 must be settled first: there bit 8 is part of the operation or its size, not the
    // direction that toEa stands for.
    if (size == 3) {
        switch (line) {
            case 0x8:
            case 0xC:
                return allows(kEaData, mode, reg) ? (line == 0x8 ? opDiv : opMul) : nullptr;
            case 0xB:
                return allows(kEaAll, mode, reg) ? opCmpa : nullptr;
            default:
                return allows(kEaAll, mode, reg) ? opAddaSuba : nullptr;
        }
    }
    if (line == 0xB) {
        // A byte compare cannot read an address register, so size 0 gets the narrower set; the
        // same rule ends this function for ADD and SUB.
        if (!toEa) return allows(size == 0 ? kEaData : kEaAll, mode, reg) ? opCmp : nullptr;
        // On line B the direction bit means EOR, and mode 1, which EOR cannot write, is CMPM.
        if (mode == 1) return opCmpm;
        return allows(kEaDataAlterable, mode, reg) ? opEor : nullptr;
    }
    const bool logic = line == 0x8 || line == 0xC;
    // An operation towards memory has no use for the two register modes, so the 68000 puts its
    // register-pair instructions there.
    if (toEa && mode <= 1) {
        // EXG has three forms: 0xC140 for two data registers, 0xC148 for two address registers and
        // 0xC188 for one of each. 0xC180 is none of them and ends up illegal.
        if (line == 0xC && mode == 0 && size == 1) return opExg;
        if (line == 0xC && mode == 1 && size == 1) return opExg;
        if (line == 0xC && mode == 1 && size == 2) return opExg;
        if (size == 0) {
            if (logic) return opAbcdSbcd;
        }
        if (line == 0x9 || line == 0xD) return opAddxSubx;
        return nullptr;
    }
    // Register destinations were dealt with above, so only memory that can be written remains.
    if (toEa) return allows(kEaMemoryAlterable, mode, reg) ? (logic ? opAndOr : opAddSub) : nullptr;
    if (logic) return allows(kEaData, mode, reg) ? opAndOr : nullptr;
    return allows(size == 0 ? kEaData : kEaAll, mode, reg) ? opAddSub : nullptr;
}

Handler decodeShift(std::uint16_t op, int mode, int reg, int size) {
    // Sizes 0 to 2 shift a data register, and the three mode bits then hold shift options, so
    // there is no addressing mode to check.
    if (size != 3) return opShiftRegister;
    // The memory form names its operation in bits 9 and 10; with bit 11 set the opcode is
    // unassigned.
    if (op & 0x0800) return nullptr;
    return allows(kEaMemoryAlterable, mode, reg) ? opShiftMemory : nullptr;
}

// Splits the opcode into the usual fields and hands it on by its top four bits, the line. Null
// means illegal throughout, and buildTable() turns it into a handler.
Handler decode(std::uint16_t op) {
    const int mode = (op >> 3) & 7;
    const int reg = op & 7;
    const int size = (op >> 6) & 3;
    switch (op >> 12) {
        case 0x0:
            return decodeLine0(op, mode, reg, size);
        case 0x1:
        case 0x2:
        case 0x3:
            return decodeMove(op, mode, reg);
        case 0x4:
            return decodeLine4(op, mode, reg, size);
        case 0x5:
            return decodeLine5(mode, reg, size);
        case 0x6:
            return opBcc;
        case 0x7:
            // MOVEQ requires bit 8 to be clear.
            return (op & 0x0100) ? nullptr : opMoveq;
        case 0xA:
            return opLineA;
        case 0xE:
            return decodeShift(op, mode, reg, size);
        case 0xF:
            return opLineF;
        default:
            return decodeTwoOperand(op, mode, reg, size);
    }
}

std::array<Handler, 65536> buildTable() {
    std::array<Handler, 65536> table{};
    // The counter is an int because a 16-bit one would wrap to 0 and never reach 65536.
    for (int op = 0; op < 65536; ++op) {
        const Handler handler = decode(static_cast<std::uint16_t>(op));
        // No entry stays null, so step() can call through the table without a test.
        table[static_cast<std::size_t>(op)] = handler ? handler : opIllegal;
    }
    return table;
}

}  // namespace

const Handler* decodeTable() {
    // Built on the first call and kept until the program ends; later calls return the same
    // pointer. C++ guarantees that this initialisation runs once, even with several threads.
    static const std::array<Handler, 65536> table = buildTable();
    return table.data();
}

}  // namespace m68k::detail
