// The moves: MOVE, MOVEA, MOVEQ, MOVEM, MOVEP, the status register and USP
// moves, LEA, PEA, EXG, LINK and UNLK.
#include <utility>

#include "handlers.h"

namespace m68k::detail {

namespace {

// Moves data between registers, memory, the status register and the stack, and computes addresses
// for LEA, PEA, LINK and UNLK. Each handler decodes its fields with the helpers here, gets its
// operand through the core, and advances the instruction queue with prefetch, a jump or direct
// updates. Much of the ordering concerns accesses that fault: faultPc, the flags and the address
// registers are set at chosen points, so that an interrupted move shows the right intermediate
// state. Reordering such lines can leave normal results unchanged and still alter what a fault
// reports.
int eaMode(std::uint16_t op) {
    return (op >> 3) & 7;
}
int eaReg(std::uint16_t op) {
    return op & 7;
}
int regField(std::uint16_t op) {
    return (op >> 9) & 7;
}

}  // namespace

void opMove(Core& core, std::uint16_t op) {
    const int line = op >> 12;
    // MOVE has its own size code in the top four bits: 1 is byte, 3 is word and 2 is long.
    const int size = line == 1 ? kByte : line == 3 ? kWord : kLong;
    Ea src = core.resolve(eaMode(op), eaReg(op), size);
    const std::uint32_t value = core.readEa(src, size);
    // The destination's fields lie the other way round from the source's, with the mode in bits
    // 6-8 and the register in bits 9-11.
    const int destMode = (op >> 6) & 7;
    const int destReg = regField(op);
    // MOVEA fills the whole address register and leaves the flags alone: a word of 0x8000 arrives
    // as 0xFFFF8000.
    if (destMode == kAddrReg) {
        core.a[destReg] = signExtend(value, size);
        core.prefetch();
        return;
    }
    // A write fault keeps the pc past the source's extension words.
    const std::uint32_t sourceEnd = core.pc;
    // A long's flags are set at different steps by source and destination,
    // which a write fault shows: to (An) and (An)+ after the write from a
    // register or immediate, from the low word before it from memory (and
    // so to (xxx).l from memory); N and
    // Z before the write to the indexed modes from a register; else all before.
    const EaMode destination = Core::modeOf(destMode, destReg);
    const bool fromMemory = src.mode != kDataReg && src.mode != kAddrReg && src.mode != kImmediate;
    // Bytes and words get their final flags here. The >= test relies on the order of the EaMode
    // enumerators, so rearranging them would change which long moves take this branch.
    if (size != kLong || destination >= kAbsShort || destination == kPreDec) {
        core.setLogicFlags(value, size);
    } else if (destination == kIndirect || destination == kPostInc) {
        // These flags are provisional: 0x00010000 reads as zero by its low word, and the
        // long-sized call after the write then clears Z again.
        if (fromMemory) core.setLogicFlags(value, kWord);
    } else if (fromMemory) {
        core.setLogicFlags(value, size);
    } else {
        core.setNz(value, size);
    }
    if (destMode == kPostInc) {
        // The register moves only once the write has gone through.
        core.faultPc = sourceEnd;
        const std::uint32_t address = core.a[destReg];
        core.write(address, size, value);
        core.setLogicFlags(value, size);
        // A byte step on A7 is 2 rather than 1, which keeps the stack pointer even.
        core.a[destReg] = address + ((size == kByte && destReg == 7) ? 2u : static_cast<std::uint32_t>(size));
        core.prefetch();
        return;
    }
    if (destination == kAbsLong && fromMemory) {
        // After a memory source the address's low word is taken from the
        // queue and refilled only after the write.
        core.faultPc = sourceEnd;
        // Only the high word is consumed; the low word is used while still in irc, which holds
        // back its refill until after the write.
        const std::uint32_t high = core.nextWord();
        const std::uint32_t address = (high << 16) | core.irc;
        // This replaces the full long flags set above, so a fault in the write shows those of the
        // low word.
        if (size == kLong) core.setLogicFlags(value, kWord);
        core.write(address, size, value);
        core.setLogicFlags(value, size);
        core.irc = core.readWord(core.pc, core.programSpace());
        core.pc += 2;
        core.prefetch();
        return;
    }
    Ea dst = core.resolve(destMode, destReg, size, false);
    core.faultPc = sourceEnd;
    // With a register as source, a fault on the way to (xxx).L reports a pc one word further on;
    // an immediate source keeps sourceEnd.
    if (src.mode <= kAddrReg && dst.mode == kAbsLong) core.faultPc += 2;
    if (dst.mode == kPreDec && size == kLong) {
        // A long goes low word first after the queue's refill, and the
        // register moves once both halves are written.
        core.a[destReg] += 4;
        const std::uint16_t next = core.readWord(core.pc, core.programSpace());
        core.writeLongDescending(dst.address, value);
        core.setLogicFlags(value, size);
        core.a[destReg] -= 4;
        // The word fetched before the write enters the queue here. Calling prefetch instead would
        // read from the bus a second time.
        core.ir = core.irc;
        core.irc = next;
        core.pc += 2;
        return;
    }
    // Bytes and words to -(An) also refill the queue before writing, whereas the remaining
    // destinations below write first.
    if (dst.mode == kPreDec) {
        core.prefetch();
        core.write(dst.address, size, value);
        return;
    }
    core.writeEa(dst, size, value);
    // Completes the flags of long moves that had only N and Z, or nothing, set before the write.
    core.setLogicFlags(value, size);
    core.prefetch();
}

void opMoveq(Core& core, std::uint16_t op) {
    // The data byte is sign-extended to all 32 bits, so opcode 0x72FF loads D1 with 0xFFFFFFFF.
    const std::uint32_t value = signExtend(op & 0xFF, kByte);
    core.d[regField(op)] = value;
    core.setLogicFlags(value, kLong);
    core.prefetch();
}

namespace {

// Maps 0-7 to D0-D7 and 8-15 to A0-A7. It returns a reference, so the loading loop can assign
// through it.
std::uint32_t& movemRegister(Core& core, int index) {
    return index < 8 ? core.d[index] : core.a[index - 8];
}

}  // namespace

void opMovemToMemory(Core& core, std::uint16_t op) {
    const int size = (op & 0x0040) ? kLong : kWord;
    // The register mask precedes any address extension words and must be taken before resolve.
    const std::uint16_t mask = core.nextWord();
    const int mode = eaMode(op);
    if (mode == kPreDec) {
        const int an = eaReg(op);
        core.faultPc = core.pc;
        std::uint32_t address = core.a[an];
        for (int bit = 0; bit < 16; ++bit) {
            if (!(mask & (1u << bit))) continue;
            // For -(An) the mask is reversed, with bit 0 for A7 and bit 15 for D0. Registers are
            // stored downwards from A7, which leaves D0 at the lowest address, the same layout as
            // the ascending form.
            const std::uint32_t value = movemRegister(core, 15 - bit);
            address -= static_cast<std::uint32_t>(size);
            if (size == kLong) {
                core.writeLongDescending(address, value);
            } else {
                core.writeWord(address, core.dataSpace(), static_cast<std::uint16_t>(value));
            }
        }
        // An is updated only after the loop, so if An is itself in the list, its starting value is
        // what gets stored.
        core.a[an] = address;
        core.prefetch();
        return;
    }
    Ea ea = core.resolve(mode, eaReg(op), size);
    core.faultPc = core.pc;
    std::uint32_t address = ea.address;
    for (int index = 0; index < 16; ++index) {
        if (!(mask & (1u << index))) continue;
        core.write(address, size, movemRegister(core, index));
        address += static_cast<std::uint32_t>(size);
    }
    core.prefetch();
}

void opMovemToRegisters(Core& core, std::uint16_t op) {
    const int size = (op & 0x0040) ? kLong : kWord;
    const std::uint16_t mask = core.nextWord();
    const int mode = eaMode(op);
    const int reg = eaReg(op);
    std::uint32_t address;
    FunctionCode fc = core.dataSpace();
    if (mode == kPostInc) {
        address = core.a[reg];
    } else {
        Ea ea = core.resolve(mode, reg, size);
        address = ea.address;
        // Operands addressed relative to the pc are read from program space, not data space.
        if (ea.mode == kPcDisp || ea.mode == kPcIndex) fc = core.programSpace();
    }
    core.faultPc = core.pc;
    for (int index = 0; index < 16; ++index) {
        if (!(mask & (1u << index))) continue;
        const std::uint32_t value = core.read(address, size, fc);
        // Word loads replace the full register, data registers included: 0x8000 becomes
        // 0xFFFF8000.
        movemRegister(core, index) = signExtend(value, size);
        address += static_cast<std::uint32_t>(size);
    }
    // One more word is read past the last register.
    core.readWord(address, fc);
    // The final address is written after the loads, so it overrides a value loaded into the same
    // register from the list.
    if (mode == kPostInc) core.a[reg] = address;
    core.prefetch();
}

void opMovep(Core& core, std::uint16_t op) {
    const int opmode = (op >> 6) & 7;
    const int dn = regField(op);
    const std::uint32_t address = core.a[eaReg(op)] + signExtend(core.nextWord(), kWord);
    const int bytes = (opmode & 1) ? 4 : 2;
    const FunctionCode fc = core.dataSpace();
    // Bit 1 of the opmode selects register to memory. Bytes go to every second address, highest
    // first: 0x12345678 at 0x1000 puts 0x12 at 0x1000, 0x34 at 0x1002, 0x56 at 0x1004 and 0x78 at
    // 0x1006.
    if (opmode & 2) {
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (bytes - 1 - i);
            core.writeByte(address + 2u * static_cast<std::uint32_t>(i), fc,
                           static_cast<std::uint8_t>(core.d[dn] >> shift));
        }
    } else {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | core.readByte(address + 2u * static_cast<std::uint32_t>(i), fc);
        core.setDataReg(dn, bytes == 4 ? kLong : kWord, value);
    }
    core.prefetch();
}

void opMoveFromSr(Core& core, std::uint16_t op) {
    Ea ea = core.resolve(eaMode(op), eaReg(op), kWord);
    if (ea.mode == kDataReg) {
        core.prefetch();
        core.idle(2);
        core.setDataReg(ea.reg, kWord, core.sr);
        return;
    }
    // The destination is read and the value dropped, which keeps the bus access that comes before
    // the write.
    core.readEa(ea, kWord);
    core.prefetch();
    core.writeEa(ea, kWord, core.sr);
}

void opMoveToCcr(Core& core, std::uint16_t op) {
    Ea ea = core.resolve(eaMode(op), eaReg(op), kWord);
    const std::uint32_t value = core.readEa(ea, kWord);
    core.setCcr(static_cast<std::uint8_t>(value));
    core.idle(4);
    // The word waiting in irc was fetched from pc - 2, so jumping there reloads the queue without
    // skipping an instruction.
    core.jump(core.pc - 2);
}

void opMoveToSr(Core& core, std::uint16_t op) {
    // Checked before resolve, so a refused instruction touches no operand and consumes no
    // extension word.
    if (!core.requireSupervisor()) return;
    Ea ea = core.resolve(eaMode(op), eaReg(op), kWord);
    const std::uint32_t value = core.readEa(ea, kWord);
    core.setSr(static_cast<std::uint16_t>(value));
    core.idle(4);
    core.jump(core.pc - 2);
}

void opMoveUsp(Core& core, std::uint16_t op) {
    if (!core.requireSupervisor()) return;
    const int an = eaReg(op);
    if (op & 0x0008) {
        // Past the supervisor check the inactive stack pointer is the user's. Bit 3 set copies it
        // to An; clear copies An to it.
        core.a[an] = core.inactiveSp;
    } else {
        core.inactiveSp = core.a[an];
    }
    core.prefetch();
}

void opLea(Core& core, std::uint16_t op) {
    Ea ea = core.resolve(eaMode(op), eaReg(op), kLong);
    // Only the computed address is used; the operand in memory is not read.
    core.a[regField(op)] = ea.address;
    if (ea.mode == kIndex || ea.mode == kPcIndex) core.idle(2);
    core.prefetch();
}

void opPea(Core& core, std::uint16_t op) {
    Ea ea = core.resolve(eaMode(op), eaReg(op), kLong);
    if (ea.mode == kIndex || ea.mode == kPcIndex) core.idle(2);
    // The absolute forms push before the prefetch, the others after it.
    const bool absolute = ea.mode == kAbsShort || ea.mode == kAbsLong;
    if (!absolute) core.prefetch();
    // The address was resolved before this decrement, so PEA (A7) pushes the stack pointer's
    // earlier value.
    core.a[7] -= 4;
    core.write(core.a[7], kLong, ea.address);
    if (absolute) core.prefetch();
}

void opExg(Core& core, std::uint16_t op) {
    const int rx = regField(op);
    const int ry = eaReg(op);
    switch ((op >> 3) & 0x1F) {
        case 0x08:
            std::swap(core.d[rx], core.d[ry]);
            break;
        case 0x09:
            std::swap(core.a[rx], core.a[ry]);
            break;
        default:
            // In the mixed form rx is the data register and ry the address register.
            std::swap(core.d[rx], core.a[ry]);
            break;
    }
    core.prefetch();
    core.idle(2);
}

void opLink(Core& core, std::uint16_t op) {
    const int an = eaReg(op);
    const std::uint32_t displacement = signExtend(core.nextWord(), kWord);
    const std::uint32_t value = core.a[an];
    core.a[7] -= 4;
    core.write(core.a[7], kLong, value);
    core.a[an] = core.a[7];
    // The displacement is signed and usually negative to reserve space. With A7 at 0x1000, LINK
    // A6,#-8 saves A6 at 0xFFC, points A6 there and leaves A7 at 0xFF4.
    core.a[7] += displacement;
    core.prefetch();
}

void opUnlk(Core& core, std::uint16_t op) {
    const int an = eaReg(op);
    // The stack pointer moves only once the frame pointer's old value is read.
    const std::uint32_t frame = core.a[an];
    core.faultPc += 2;
    const std::uint32_t value = core.read(frame, kLong);
    core.a[7] = frame + 4;
    // Written after A7, so when An is A7 the value read from the frame wins over frame + 4.
    core.a[an] = value;
    core.prefetch();
}

}  // namespace m68k::detail
