// Effective addresses: the twelve modes, their extension words, register
// updates and idle cycles, and operand reads and writes through them.
#include "core.h"

namespace m68k::detail {

// Modes 0 to 6 are cast straight to EaMode, so its first seven enumerators must keep the values of
// the opcode's mode field. Mode 7 has no register of its own and uses reg to choose among five
// more modes; reg 5 to 7 gives kInvalid.
EaMode Core::modeOf(int mode, int reg) {
    if (mode < 7) return static_cast<EaMode>(mode);
    switch (reg) {
        case 0:
            return kAbsShort;
        case 1:
            return kAbsLong;
        case 2:
            return kPcDisp;
        case 3:
            return kPcIndex;
        case 4:
            return kImmediate;
        default:
            return kInvalid;
    }
}

// The index register of a brief extension word, word or long.
static std::uint32_t indexValue(const Core& core, std::uint16_t ext) {
    // Bit 15 picks the register bank, bits 14-12 the number and bit 11 the width: 0x9804 is all of
    // A1, with a displacement of 4 in the low byte.
    const int reg = (ext >> 12) & 7;
    const std::uint32_t value = (ext & 0x8000) ? core.a[reg] : core.d[reg];
    return (ext & 0x0800) ? value : signExtend(value, kWord);
}

// The base arrives by value, computed before nextWord moves the queue on; the PC-relative caller
// depends on that.
static std::uint32_t indexed(Core& core, std::uint32_t base) {
    core.idle(2);
    const std::uint16_t ext = core.nextWord();
    return base + signExtend(ext, kByte) + indexValue(core, ext);
}

// Call this once per operand: it consumes extension words, spends cycles and may move an address
// register. The Ea it returns can then serve both a read and a write.
Ea Core::resolve(int mode, int reg, int size, bool predecrementGap) {
    const EaMode m = modeOf(mode, reg);
    // A byte through A7 steps by two, which keeps the stack pointer even.
    const std::uint32_t step = (size == kByte && reg == 7) ? 2u : static_cast<std::uint32_t>(size);
    switch (m) {
        case kDataReg:
        case kAddrReg:
            return {m, reg, 0};
        case kIndirect:
            return {m, reg, a[reg]};
        case kPostInc: {
            // Bytes and words move the register at once; a long moves it once
            // its first access has gone through.
            const std::uint32_t address = a[reg];
            // The step travels in the Ea, and readEa or writeEa adds it to the register after the
            // access.
            if (size == kLong) return {m, reg, address, step};
            a[reg] += step;
            return {m, reg, address};
        }
        case kPreDec:
            // groupZero stacks faultPc as the program counter, so this changes what a fault on a
            // byte or word access reports; a long leaves it as it was.
            if (size != kLong) faultPc += 2;
            if (predecrementGap) idle(2);
            a[reg] -= step;
            return {m, reg, a[reg]};
        case kDisp:
            return {m, reg, a[reg] + signExtend(nextWord(), kWord)};
        case kIndex:
            return {m, reg, indexed(*this, a[reg])};
        case kAbsShort:
            faultPc += 2;
            return {m, reg, signExtend(nextWord(), kWord)};
        case kAbsLong:
            faultPc += 4;
            return {m, reg, nextLong()};
        case kPcDisp: {
            // PC-relative addresses count from the extension word itself. pc is the next prefetch
            // address, so that word, already in the queue, lies at pc - 2.
            const std::uint32_t base = pc - 2;
            return {m, reg, base + signExtend(nextWord(), kWord)};
        }
        case kPcIndex:
            return {m, reg, indexed(*this, pc - 2)};
        case kImmediate: {
            // The operand itself, kept where an address would be.
            const std::uint32_t value = size == kLong ? nextLong() : nextWord();
            // A byte immediate still takes up a whole extension word, and only its low half
            // counts.
            return {m, reg, size == kByte ? (value & 0xFF) : value};
        }
        default:
            return {kInvalid, reg, 0};
    }
}

// Clearing the step lets a read and a write share one Ea. With A1 at 0x1000, a long read moves it
// to 0x1004; the write then goes to the saved 0x1000 and finds no step left.
static void postIncrement(Core& core, Ea& ea) {
    if (ea.pendingStep == 0) return;
    core.a[ea.reg] += ea.pendingStep;
    ea.pendingStep = 0;
}

std::uint32_t Core::readEa(Ea& ea, int size) {
    std::uint32_t value;
    switch (ea.mode) {
        case kDataReg:
            return d[ea.reg] & sizeMask(size);
        case kAddrReg:
            return a[ea.reg] & sizeMask(size);
        case kImmediate:
            // resolve has already fetched the operand, so this costs no bus cycle.
            return ea.address;
        case kPcDisp:
        case kPcIndex:
            return read(ea.address, size, programSpace());
        default:
            value = read(ea.address, size, dataSpace());
            postIncrement(*this, ea);
            return value;
    }
}

void Core::writeEa(Ea& ea, int size, std::uint32_t value, bool lowWordFirst) {
    switch (ea.mode) {
        case kDataReg:
            setDataReg(ea.reg, size, value);
            return;
        case kAddrReg:
            // An address register is replaced whole, even by a word: 0x8000 becomes 0xFFFF8000.
            a[ea.reg] = signExtend(value, size);
            return;
        default:
            if (lowWordFirst && size == kLong) {
                writeLongDescending(ea.address, value);
            } else {
                write(ea.address, size, value);
            }
            postIncrement(*this, ea);
    }
}

}  // namespace m68k::detail
