// ADD, SUB, CMP and their address, immediate, quick and extended forms; NEG
// and NEGX; MULU, MULS, DIVU and DIVS with their data-dependent timing.
#include <cstdlib>

#include "arithmetic.h"
#include "handlers.h"

namespace m68k::detail {

namespace {

// Field values 0, 1 and 2 become 1, 2 and 4 bytes, the values of kByte, kWord and kLong. A field
// of 3 would give 8, which is no operand size, so it marks other instructions.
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
// Such operands need no data read from memory, and long additions to a register then idle for
// longer.
bool isRegisterOrImmediate(const Ea& ea) {
    return ea.mode == kDataReg || ea.mode == kAddrReg || ea.mode == kImmediate;
}

}  // namespace

void opAddSub(Core& core, std::uint16_t op) {
    // The top four bits tell the operations apart. In 0xD041 they are 0xD, bits 11-9 name D0, the
    // size field 1 means word and the low six bits name D1: ADD.W D1,D0.
    const bool add = (op >> 12) == 0xD;
    const int size = sizeField(op);
    const int dn = regField(op);
    Ea ea = core.resolve(eaMode(op), eaReg(op), size);
    if (op & 0x0100) {
        // Dn op <ea> -> <ea>: read, prefetch, write.
        const std::uint32_t dst = core.readEa(ea, size);
        // The source comes first and the destination second; subtraction takes the first from the
        // second.
        const std::uint32_t result = add ? addWithFlags(core, core.d[dn], dst, false, size, false)
                                         : subWithFlags(core, core.d[dn], dst, false, size, false);
        core.prefetch();
        // The final true makes a long go out low word first.
        core.writeEa(ea, size, result, true);
        return;
    }
    const std::uint32_t src = core.readEa(ea, size);
    const std::uint32_t result = add ? addWithFlags(core, src, core.d[dn], false, size, false)
                                     : subWithFlags(core, src, core.d[dn], false, size, false);
    core.prefetch();
    // ADD.L D1,D0 thus takes eight clocks, four for the prefetch and four idle.
    if (size == kLong) core.idle(isRegisterOrImmediate(ea) ? 4 : 2);
    core.setDataReg(dn, size, result);
}

// A word source is sign-extended and the whole address register changes; no flag is touched.
void opAddaSuba(Core& core, std::uint16_t op) {
    const bool add = (op >> 12) == 0xD;
    const int size = (op & 0x0100) ? kLong : kWord;
    Ea ea = core.resolve(eaMode(op), eaReg(op), size);
    const std::uint32_t src = signExtend(core.readEa(ea, size), size);
    const int an = regField(op);
    core.prefetch();
    core.idle(size == kWord || isRegisterOrImmediate(ea) ? 4 : 2);
    // The register is read only now, after any postincrement. ADDA.W (A0)+,A0 with A0 at 0x1000
    // and 0x0010 in memory gives 0x1002 + 0x10 = 0x1012.
    core.a[an] = add ? core.a[an] + src : core.a[an] - src;
}

void opCmp(Core& core, std::uint16_t op) {
    const int size = sizeField(op);
    Ea ea = core.resolve(eaMode(op), eaReg(op), size);
    const std::uint32_t src = core.readEa(ea, size);
    compareFlags(core, src, core.d[regField(op)], size);
    core.prefetch();
    if (size == kLong) core.idle(2);
}

void opCmpa(Core& core, std::uint16_t op) {
    const int size = (op & 0x0100) ? kLong : kWord;
    Ea ea = core.resolve(eaMode(op), eaReg(op), size);
    const std::uint32_t src = signExtend(core.readEa(ea, size), size);
    // The comparison covers 32 bits even for a word source, so 0xFFFF equals an address register
    // of 0xFFFFFFFF but not one of 0x0000FFFF.
    compareFlags(core, src, core.a[regField(op)], kLong);
    core.prefetch();
    core.idle(2);
}

// The source operand of CMPM: a long moves its register a word at a time, before each read.
static std::uint32_t cmpmSource(Core& core, int reg, int size) {
    if (size != kLong) {
        Ea ea = core.resolve(kPostInc, reg, size);
        return core.readEa(ea, size);
    }
    const FunctionCode fc = core.dataSpace();
    // From 0x1000 the reads go to 0x1000 and 0x1002, and the register ends at 0x1004.
    core.a[reg] += 2;
    const std::uint32_t high = core.readWord(core.a[reg] - 2, fc);
    core.a[reg] += 2;
    return (high << 16) | core.readWord(core.a[reg] - 2, fc);
}

void opCmpm(Core& core, std::uint16_t op) {
    const int size = sizeField(op);
    // Moves the program counter that a fault on either operand would stack.
    core.faultPc += 2;
    const std::uint32_t s = cmpmSource(core, eaReg(op), size);
    // The destination register moves only once its operand is read.
    const int rx = regField(op);
    // The source register has already moved. CMPM.W (A0)+,(A0)+ from 0x1000 therefore compares the
    // words at 0x1000 and 0x1002 and leaves 0x1004.
    const std::uint32_t d = core.read(core.a[rx], size);
    core.a[rx] += (size == kByte && rx == 7) ? 2u : static_cast<std::uint32_t>(size);
    compareFlags(core, s, d, size);
    core.prefetch();
}

void opAddiSubi(Core& core, std::uint16_t op) {
    const bool add = ((op >> 9) & 7) == 3;
    const int size = sizeField(op);
    // The immediate must be taken before resolve, because its words come ahead of the address's
    // extension words in the instruction stream.
    const std::uint32_t imm = core.immediate(size);
    Ea ea = core.resolve(eaMode(op), eaReg(op), size);
    const std::uint32_t dst = core.readEa(ea, size);
    const std::uint32_t result = add ? addWithFlags(core, imm, dst, false, size, false)
                                     : subWithFlags(core, imm, dst, false, size, false);
    core.prefetch();
    if (ea.mode == kDataReg && size == kLong) core.idle(4);
    core.writeEa(ea, size, result, true);
}

void opCmpi(Core& core, std::uint16_t op) {
    const int size = sizeField(op);
    const std::uint32_t imm = core.immediate(size);
    Ea ea = core.resolve(eaMode(op), eaReg(op), size);
    const std::uint32_t dst = core.readEa(ea, size);
    compareFlags(core, imm, dst, size);
    core.prefetch();
    // A comparison writes nothing back, so a long in a data register idles two clocks here against
    // four in opAddiSubi.
    if (ea.mode == kDataReg && size == kLong) core.idle(2);
}

void opAddqSubq(Core& core, std::uint16_t op) {
    const bool add = (op & 0x0100) == 0;
    int size = sizeField(op);
    std::uint32_t quick = (op >> 9) & 7;
    // The three-bit field cannot hold 8, so zero stands for it.
    if (quick == 0) quick = 8;
    // This case ignores the size field: ADDQ.W #1 on 0x0000FFFF gives 0x00010000.
    if (eaMode(op) == kAddrReg) {
        // Address registers take the whole register and leave the flags.
        const int an = eaReg(op);
        core.a[an] = add ? core.a[an] + quick : core.a[an] - quick;
        core.prefetch();
        core.idle(4);
        return;
    }
    Ea ea = core.resolve(eaMode(op), eaReg(op), size);
    const std::uint32_t dst = core.readEa(ea, size);
    const std::uint32_t result = add ? addWithFlags(core, quick, dst, false, size, false)
                                     : subWithFlags(core, quick, dst, false, size, false);
    core.prefetch();
    if (ea.mode == kDataReg && size == kLong) core.idle(4);
    core.writeEa(ea, size, result, true);
}

void opAddxSubx(Core& core, std::uint16_t op) {
    const bool add = (op >> 12) == 0xD;
    const int size = sizeField(op);
    const int rx = regField(op);
    const int ry = eaReg(op);
    // X is taken before the arithmetic rewrites the flags. It carries the previous, lower part of
    // a multi-precision number into this one.
    const bool x = core.flag(kFlagX);
    // Bit 3 chooses between two data registers and two predecremented memory operands.
    if ((op & 0x0008) == 0) {
        const std::uint32_t result = add ? addWithFlags(core, core.d[ry], core.d[rx], x, size, true)
                                         : subWithFlags(core, core.d[ry], core.d[rx], x, size, true);
        core.prefetch();
        if (size == kLong) core.idle(4);
        core.setDataReg(rx, size, result);
        return;
    }
    // -(Ay), -(Ax): longs are read low word first, two bytes at a time.
    core.faultPc += 2;
    core.idle(2);
    std::uint32_t src, dst;
    const std::uint32_t step = (size == kByte && ry == 7) ? 2u : static_cast<std::uint32_t>(size);
    const std::uint32_t stepX = (size == kByte && rx == 7) ? 2u : static_cast<std::uint32_t>(size);
    if (size == kLong) {
        // Each register moves once both halves are read.
        const FunctionCode fc = core.dataSpace();
        // With Ay at 0x1004 the low word is read at 0x1002, then the high word at 0x1000. If both
        // operands use one register, the destination is read four bytes below the source.
        const std::uint32_t lo = core.readWord(core.a[ry] - 2, fc);
        src = (core.readWord(core.a[ry] - 4, fc) << 16) | lo;
        core.a[ry] -= 4;
        const std::uint32_t dlo = core.readWord(core.a[rx] - 2, fc);
        dst = (core.readWord(core.a[rx] - 4, fc) << 16) | dlo;
        core.a[rx] -= 4;
    } else {
        // Unlike longs, bytes and words move the register before the read.
        core.a[ry] -= step;
        src = core.read(core.a[ry], size);
        core.a[rx] -= stepX;
        dst = core.read(core.a[rx], size);
    }
    const std::uint32_t result =
        add ? addWithFlags(core, src, dst, x, size, true) : subWithFlags(core, src, dst, x, size, true);
    if (size == kLong) {
        // The prefetch falls between the two halves of a long result, so one writeEa call could
        // not produce this order.
        core.writeWord(core.a[rx] + 2, core.dataSpace(), static_cast<std::uint16_t>(result));
        core.prefetch();
        core.writeWord(core.a[rx], core.dataSpace(), static_cast<std::uint16_t>(result >> 16));
    } else {
        core.prefetch();
        core.write(core.a[rx], size, result);
    }
}

void opNegNegx(Core& core, std::uint16_t op) {
    // Bit 10 is clear for NEGX and set for NEG.
    const bool extended = (op & 0x0400) == 0;
    const int size = sizeField(op);
    Ea ea = core.resolve(eaMode(op), eaReg(op), size);
    const std::uint32_t dst = core.readEa(ea, size);
    const bool x = extended && core.flag(kFlagX);
    // Negation is a subtraction from zero, less X for NEGX: byte 0x01 with X set gives 0xFE.
    const std::uint32_t result = subWithFlags(core, dst, 0, x, size, extended);
    core.prefetch();
    if (ea.mode == kDataReg && size == kLong) core.idle(2);
    core.writeEa(ea, size, result, true);
}

void opMul(Core& core, std::uint16_t op) {
    const bool isSigned = (op & 0x0100) != 0;
    Ea ea = core.resolve(eaMode(op), eaReg(op), kWord);
    const std::uint16_t src = static_cast<std::uint16_t>(core.readEa(ea, kWord));
    const int dn = regField(op);
    std::uint32_t result;
    int ones = 0;
    if (isSigned) {
        result = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(src)) *
                                            static_cast<std::int16_t>(core.d[dn]));
        // Each change between neighbouring bits of src (with a 0 below it) costs two clocks.
        const std::uint32_t pairs = (static_cast<std::uint32_t>(src) << 1) ^ src;
        // Each pass clears the lowest set bit, so the loop counts ones. For 3, 6 ^ 3 = 5 counts
        // two; for 0xFFFF the mask drops the bit shifted out of the word and leaves one.
        for (std::uint32_t bits = pairs & 0xFFFF; bits; bits &= bits - 1) ++ones;
    } else {
        // Widening first keeps the product unsigned; two 16-bit values would promote to int, and
        // 0xFFFF * 0xFFFF = 0xFFFE0001 does not fit there.
        result = static_cast<std::uint32_t>(src) * static_cast<std::uint16_t>(core.d[dn]);
        for (std::uint32_t bits = src; bits; bits &= bits - 1) ++ones;
    }
    core.d[dn] = result;
    core.setLogicFlags(result, kLong);
    core.prefetch();
    // With the prefetch's four clocks, MULU by 5, which has two ones, takes 42 clocks after the
    // operand is read.
    core.idle(34 + 2 * ones);
}

namespace {

// Clocks of an unsigned division that does not overflow, from the
// processor's shift-and-subtract loop.
int divuClocks(std::uint32_t dividend, std::uint16_t divisor) {
    int mcycles = 38;
    // The divisor is aligned with the dividend's upper half, where the running remainder builds up
    // as quotient bits are produced.
    const std::uint32_t hdivisor = static_cast<std::uint32_t>(divisor) << 16;
    for (int i = 0; i < 15; ++i) {
        const std::uint32_t temp = dividend;
        dividend <<= 1;
        // A one shifted out means the remainder certainly exceeds the divisor, so it is subtracted
        // without a comparison or extra time. Otherwise a step adds one unit if the subtraction
        // succeeds and two if not.
        if (temp & 0x80000000u) {
            dividend -= hdivisor;
        } else {
            mcycles += 2;
            if (dividend >= hdivisor) {
                dividend -= hdivisor;
                --mcycles;
            }
        }
    }
    // The count is in units of two clocks. A zero dividend takes the slow path in all fifteen
    // steps: (38 + 30) * 2 = 136.
    return mcycles * 2;
}

int divsClocks(std::int32_t dividend, std::int16_t divisor, std::uint32_t absQuotient) {
    int mcycles = 6 + 55;
    if (dividend < 0) ++mcycles;
    if (divisor >= 0) mcycles += dividend >= 0 ? -1 : 1;
    for (int i = 0; i < 15; ++i) {
        // Each zero among bits 15 to 1 of the quotient's magnitude costs a unit; bit 0 is not
        // tested. For 7 / 2 the base is 60, quotient 3 has fourteen such zeros, and the result is
        // 74 * 2 = 148.
        if (static_cast<std::int16_t>(absQuotient) >= 0) ++mcycles;
        absQuotient <<= 1;
    }
    return mcycles * 2;
}

}  // namespace

void opDiv(Core& core, std::uint16_t op) {
    const bool isSigned = (op & 0x0100) != 0;
    Ea ea = core.resolve(eaMode(op), eaReg(op), kWord);
    const std::uint16_t divisor = static_cast<std::uint16_t>(core.readEa(ea, kWord));
    const int dn = regField(op);
    const std::uint32_t dividend = core.d[dn];
    // This must come before any division, which C++ leaves undefined for zero. The extension words
    // are used up but nothing further is prefetched, so pc - 2 is the next instruction's address.
    if (divisor == 0) {
        core.setFlag(kFlagC, false);
        core.idle(4);
        core.exception(5, core.pc - 2, 4);
        return;
    }
    if (!isSigned) {
        // The quotient needs more than 16 bits exactly when the upper half reaches the divisor:
        // 0x00020000 / 2 is 0x10000. The register then keeps its dividend.
        if ((dividend >> 16) >= divisor) {
            core.sr = static_cast<std::uint16_t>((core.sr & ~0x0F) | kFlagN | kFlagV);
            core.idle(6);
            core.prefetch();
            return;
        }
        const std::uint32_t quotient = dividend / divisor;
        const std::uint32_t remainder = dividend % divisor;
        // The remainder goes above the quotient: 7 / 2 leaves 0x00010003.
        core.d[dn] = (remainder << 16) | (quotient & 0xFFFF);
        core.setLogicFlags(quotient, kWord);
        // The clock count includes the prefetch's four clocks, which are taken off here and again
        // in the signed paths.
        core.idle(divuClocks(dividend, divisor) - 4);
        core.prefetch();
        return;
    }
    const std::int32_t sdividend = static_cast<std::int32_t>(dividend);
    const std::int16_t sdivisor = static_cast<std::int16_t>(divisor);
    // Unsigned negation also works for 0x80000000, whose magnitude does not fit a signed 32-bit
    // value.
    const std::uint32_t absDividend = sdividend < 0 ? 0u - dividend : dividend;
    const std::uint32_t absDivisor = sdivisor < 0 ? static_cast<std::uint32_t>(-sdivisor) : divisor;
    // This early test on magnitudes leaves an absolute quotient of at most 16 bits, which
    // divsClocks relies on.
    if ((absDividend >> 16) >= absDivisor) {
        core.sr = static_cast<std::uint16_t>((core.sr & ~0x0F) | kFlagN | kFlagV);
        core.idle((sdividend < 0 ? 18 : 16) - 4);
        core.prefetch();
        return;
    }
    const std::uint32_t absQuotient = absDividend / absDivisor;
    const std::int64_t quotient = static_cast<std::int64_t>(sdividend) / sdivisor;
    const std::int64_t remainder = static_cast<std::int64_t>(sdividend) % sdivisor;
    const int clocks = divsClocks(sdividend, sdivisor, absQuotient);
    // Catches quotients that fit 16 bits unsigned but not signed, such as 32768 / 1. By now the
    // full division time has been spent, unlike the early exit.
    if (quotient < -32768 || quotient > 32767) {
        core.sr = static_cast<std::uint16_t>((core.sr & ~0x0F) | kFlagN | kFlagV);
        core.idle(clocks - 4);
        core.prefetch();
        return;
    }
    // Division truncates towards zero and the remainder takes the dividend's sign: -7 / 2 gives -3
    // and -1, stored as 0xFFFFFFFD.
    core.d[dn] =
        (static_cast<std::uint32_t>(remainder) << 16) | (static_cast<std::uint32_t>(quotient) & 0xFFFF);
    core.setLogicFlags(static_cast<std::uint32_t>(quotient), kWord);
    core.idle(clocks - 4);
    core.prefetch();
}

}  // namespace m68k::detail
