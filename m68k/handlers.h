// The instruction handlers, one per operation, as the decoding table names
// them. Each runs one instruction from its opcode, with all its bus cycles.
#pragma once

#include <cstdint>

#include "core.h"

namespace m68k::detail {

// Sets of addressing modes, as bits over EaMode.
inline constexpr unsigned kEaAll = 0x0FFF;
// Everything but an address register, which has no byte operations: 0x0FFD.
inline constexpr unsigned kEaData = kEaAll & ~(1u << kAddrReg);
// Immediates stay in this set, since their operand comes from the instruction stream and not from
// a register: 0x0FFC.
inline constexpr unsigned kEaMemory = kEaData & ~(1u << kDataReg);
// The nine lowest bits. This relies on EaMode placing the PC-relative and immediate modes last, as
// those cannot be written. writeEa does not check for them, so a handler that stores its result
// depends on such a set being applied beforehand.
inline constexpr unsigned kEaAlterable = 0x01FF;
// With both register kinds still to be told apart, this keeps data registers and drops address
// registers: 0x01FD.
inline constexpr unsigned kEaDataAlterable = kEaAlterable & ~(1u << kAddrReg);
// 0x01FC, for forms whose destination has to be in memory.
inline constexpr unsigned kEaMemoryAlterable = kEaDataAlterable & ~(1u << kDataReg);
// Modes that name an address without an operand size. Postincrement and predecrement are left out
// because their step depends on a size, and immediates because they have no address.
inline constexpr unsigned kEaControl = (1u << kIndirect) | (1u << kDisp) | (1u << kIndex) |
                                       (1u << kAbsShort) | (1u << kAbsLong) | (1u << kPcDisp) |
                                       (1u << kPcIndex);

// Arithmetic (ops_arithmetic.cpp).
void opAddSub(Core&, std::uint16_t);
// Takes the opcodes whose size field is 3, which the plain ADD and SUB forms cannot use.
void opAddaSuba(Core&, std::uint16_t);
void opCmp(Core&, std::uint16_t);
void opCmpa(Core&, std::uint16_t);
void opCmpm(Core&, std::uint16_t);
void opAddiSubi(Core&, std::uint16_t);
void opCmpi(Core&, std::uint16_t);
// Covers address registers as well as data and memory, with different rules for each.
void opAddqSubq(Core&, std::uint16_t);
void opAddxSubx(Core&, std::uint16_t);
void opNegNegx(Core&, std::uint16_t);
// Multiplication and division take time that depends on operand values, so their cost cannot come
// from a fixed table.
void opMul(Core&, std::uint16_t);
void opDiv(Core&, std::uint16_t);

// Logic and single-operand (ops_logic.cpp).
void opAndOr(Core&, std::uint16_t);
void opEor(Core&, std::uint16_t);
void opLogicImmediate(Core&, std::uint16_t);
void opLogicToSr(Core&, std::uint16_t);
void opNot(Core&, std::uint16_t);
void opClr(Core&, std::uint16_t);
void opTst(Core&, std::uint16_t);
void opTas(Core&, std::uint16_t);
void opScc(Core&, std::uint16_t);
void opExt(Core&, std::uint16_t);
void opSwap(Core&, std::uint16_t);

// Shifts and rotates (ops_shift.cpp).
void opShiftRegister(Core&, std::uint16_t);
void opShiftMemory(Core&, std::uint16_t);

// Bit operations (ops_bit.cpp).
void opBitDynamic(Core&, std::uint16_t);
void opBitStatic(Core&, std::uint16_t);

// Decimal arithmetic (ops_bcd.cpp).
void opAbcdSbcd(Core&, std::uint16_t);
void opNbcd(Core&, std::uint16_t);

// Moves (ops_move.cpp).
void opMove(Core&, std::uint16_t);
void opMoveq(Core&, std::uint16_t);
void opMovemToMemory(Core&, std::uint16_t);
void opMovemToRegisters(Core&, std::uint16_t);
void opMovep(Core&, std::uint16_t);
void opMoveFromSr(Core&, std::uint16_t);
void opMoveToCcr(Core&, std::uint16_t);
void opMoveToSr(Core&, std::uint16_t);
void opMoveUsp(Core&, std::uint16_t);
void opLea(Core&, std::uint16_t);
void opPea(Core&, std::uint16_t);
void opExg(Core&, std::uint16_t);
void opLink(Core&, std::uint16_t);
void opUnlk(Core&, std::uint16_t);

// Program flow and exceptions (ops_flow.cpp).
void opBcc(Core&, std::uint16_t);
void opDbcc(Core&, std::uint16_t);
void opJmp(Core&, std::uint16_t);
void opJsr(Core&, std::uint16_t);
void opRts(Core&, std::uint16_t);
void opRte(Core&, std::uint16_t);
void opRtr(Core&, std::uint16_t);
void opTrap(Core&, std::uint16_t);
void opTrapv(Core&, std::uint16_t);
void opChk(Core&, std::uint16_t);
void opNop(Core&, std::uint16_t);
void opStop(Core&, std::uint16_t);
void opReset(Core&, std::uint16_t);
void opIllegal(Core&, std::uint16_t);
void opLineA(Core&, std::uint16_t);
void opLineF(Core&, std::uint16_t);

}  // namespace m68k::detail
