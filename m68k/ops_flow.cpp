// Program flow: branches, DBcc, jumps and returns, and the instructions
// that raise exceptions (TRAP, TRAPV, CHK, illegal and unimplemented lines),
// with NOP, STOP and RESET.
#include "handlers.h"

namespace m68k::detail {

void opBcc(Core& core, std::uint16_t op) {
    const int cc = (op >> 8) & 15;
    const std::uint32_t base = core.instructionAddress + 2;
    std::uint32_t displacement = signExtend(op & 0xFF, kByte);
    const bool wordForm = (op & 0xFF) == 0;
    if (wordForm) displacement = signExtend(core.irc, kWord);
    if (cc == 1) {
        // BSR: the return address is past the displacement word, if any.
        core.idle(2);
        const std::uint32_t returnAddress = base + (wordForm ? 2u : 0u);
        core.a[7] -= 4;
        core.write(core.a[7], kLong, returnAddress);
        core.faultPc = base + displacement;
        core.jump(base + displacement);
        return;
    }
    if (core.condition(cc)) {
        core.idle(2);
        core.jump(base + displacement);
        return;
    }
    core.idle(4);
    if (wordForm) core.nextWord();
    core.prefetch();
}

void opDbcc(Core& core, std::uint16_t op) {
    const int dn = op & 7;
    const std::uint32_t base = core.instructionAddress + 2;
    if (core.condition((op >> 8) & 15)) {
        core.idle(4);
        core.nextWord();
        core.prefetch();
        return;
    }
    const std::uint16_t counter = static_cast<std::uint16_t>(core.d[dn] - 1);
    core.idle(2);
    if (counter != 0xFFFF) {
        // The counter is written back once the branch's fetch has gone through.
        core.faultPc = base + 2;
        core.jump(base + signExtend(core.irc, kWord));
        core.setDataReg(dn, kWord, counter);
        return;
    }
    // The counter ran out: the fetch from the branch target has already
    // started and is thrown away, then the queue goes on past the displacement.
    core.setDataReg(dn, kWord, counter);
    core.readWord(base + signExtend(core.irc, kWord), core.programSpace());
    core.nextWord();
    core.prefetch();
}

namespace {

// The target of JMP and JSR, taking extension words from the queue without
// refilling it; returns the address the instruction ends at.
std::uint32_t jumpTarget(Core& core, std::uint16_t op, std::uint32_t& next) {
    const int mode = (op >> 3) & 7;
    const int reg = op & 7;
    const EaMode m = Core::modeOf(mode, reg);
    const std::uint32_t extAddress = core.instructionAddress + 2;
    next = extAddress + 2;
    switch (m) {
        case kIndirect:
            next = extAddress;
            return core.a[reg];
        case kDisp:
            core.idle(2);
            return core.a[reg] + signExtend(core.irc, kWord);
        case kAbsShort:
            core.idle(2);
            return signExtend(core.irc, kWord);
        case kPcDisp:
            core.idle(2);
            return extAddress + signExtend(core.irc, kWord);
        case kAbsLong: {
            const std::uint32_t high = core.irc;
            core.irc = core.readWord(core.pc, core.programSpace());
            core.pc += 2;
            next = extAddress + 4;
            return (high << 16) | core.irc;
        }
        default: {
            const std::uint16_t ext = core.irc;
            core.idle(6);
            const int ireg = (ext >> 12) & 7;
            const std::uint32_t index = (ext & 0x8000) ? core.a[ireg] : core.d[ireg];
            const std::uint32_t base = m == kPcIndex ? extAddress : core.a[reg];
            return base + signExtend(ext & 0xFF, kByte) + ((ext & 0x0800) ? index : signExtend(index, kWord));
        }
    }
}

}  // namespace

void opJmp(Core& core, std::uint16_t op) {
    std::uint32_t next = 0;
    const std::uint32_t target = jumpTarget(core, op, next);
    core.jump(target);
}

void opJsr(Core& core, std::uint16_t op) {
    std::uint32_t next = 0;
    const std::uint32_t target = jumpTarget(core, op, next);
    // The target's first fetch comes before the return address is pushed.
    const FunctionCode fc = core.programSpace();
    core.faultPc = next;
    const std::uint16_t first = core.readWord(target, fc);
    core.a[7] -= 4;
    core.write(core.a[7], kLong, next);
    core.ir = first;
    core.irc = core.readWord(target + 2, fc);
    core.pc = target + 4;
}

void opRts(Core& core, std::uint16_t) {
    core.jump(core.pop32());
}

void opRte(Core& core, std::uint16_t) {
    if (!core.requireSupervisor()) return;
    const std::uint16_t sr = core.pop16();
    const std::uint32_t target = core.pop32();
    core.setSr(sr);
    core.jump(target);
}

void opRtr(Core& core, std::uint16_t) {
    const std::uint16_t ccr = core.pop16();
    const std::uint32_t target = core.pop32();
    core.setCcr(static_cast<std::uint8_t>(ccr));
    core.jump(target);
}

void opTrap(Core& core, std::uint16_t op) {
    core.exception(32 + (op & 15), core.pc - 2, 4);
}

void opTrapv(Core& core, std::uint16_t) {
    if (core.flag(kFlagV)) {
        core.prefetch();
        core.exception(7, core.pc - 4, 0);
        return;
    }
    core.prefetch();
}

void opChk(Core& core, std::uint16_t op) {
    Ea ea = core.resolve((op >> 3) & 7, op & 7, kWord);
    const std::int16_t bound = static_cast<std::int16_t>(core.readEa(ea, kWord));
    const std::int16_t value = static_cast<std::int16_t>(core.d[(op >> 9) & 7]);
    core.setFlag(kFlagZ, value == 0);
    core.setFlag(kFlagV, false);
    core.setFlag(kFlagC, false);
    // The bound is tested by a 16-bit subtraction, the sign of Dn after it; a
    // subtraction whose result reads negative takes the shorter way.
    const bool aboveBound = value > bound;
    if (aboveBound || value < 0) {
        core.setFlag(kFlagN, value < 0);
        core.idle(aboveBound || static_cast<std::int16_t>(bound - value) < 0 ? 8 : 10);
        core.exception(6, core.pc - 2, 0);
        return;
    }
    core.setFlag(kFlagN, false);
    core.idle(6);
    core.prefetch();
}

void opNop(Core& core, std::uint16_t) {
    core.prefetch();
}

void opStop(Core& core, std::uint16_t) {
    if (!core.requireSupervisor()) return;
    // The new status word is taken from the queue, which is not refilled:
    // the next instruction is fetched when an interrupt ends the wait.
    core.setSr(core.irc);
    core.idle(4);
    core.runState = RunState::kStopped;
}

void opReset(Core& core, std::uint16_t) {
    if (!core.requireSupervisor()) return;
    core.bus->resetDevices(core.cycles);
    core.idle(128);
    core.prefetch();
}

void opIllegal(Core& core, std::uint16_t) {
    core.illegalInstruction(4);
}

void opLineA(Core& core, std::uint16_t) {
    core.illegalInstruction(10);
}

void opLineF(Core& core, std::uint16_t) {
    core.illegalInstruction(11);
}

}  // namespace m68k::detail
