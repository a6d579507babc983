// The interpreter's private state and the steps every instruction is built
// from: bus cycles with their address checks, the prefetch queue, effective
// addresses, flags and exception entry.
#pragma once

#include <cstdint>

#include "m68k/bus.h"
#include "m68k/cpu.h"
#include "m68k/cpu_state.h"

namespace m68k::detail {

// Thrown inside the core when a bus cycle ends in a bus or address error, and
// caught where the instruction started: the instruction is abandoned there.
struct BusFault {};

// Operand sizes in bytes.
enum Size : int { kByte = 1, kWord = 2, kLong = 4 };

// Addressing modes as the opcode spells them (mode 7 split by register).
enum EaMode : int {
    kDataReg = 0,
    kAddrReg = 1,
    kIndirect = 2,
    kPostInc = 3,
    kPreDec = 4,
    kDisp = 5,
    kIndex = 6,
    kAbsShort = 7,
    kAbsLong = 8,
    kPcDisp = 9,
    kPcIndex = 10,
    kImmediate = 11,
    kInvalid = 12,
};

// A resolved effective address: a register, or a memory address.
struct Ea {
    EaMode mode;
    int reg;
    std::uint32_t address;
    std::uint32_t pendingStep = 0;  // (An)+: the increment still to apply
};

// A bus cycle that failed, kept until the step loop takes its exception.
struct PendingFault {
    int vector = 0;  // 2 bus error, 3 address error
    std::uint32_t address = 0;
    bool write = false;
    FunctionCode functionCode = FunctionCode::kUserData;
};

struct Core;
using Handler = void (*)(Core&, std::uint16_t);

struct Core {
    explicit Core(Bus& b) : bus(&b) {}

    Bus* bus;
    std::uint32_t d[8] = {};
    std::uint32_t a[8] = {};       // a[7] is the stack pointer of the current mode
    std::uint32_t inactiveSp = 0;  // usp in supervisor mode, ssp in user mode
    std::uint16_t sr = 0x2700;
    std::uint32_t pc = 0;  // next prefetch address
    std::uint16_t ir = 0;
    std::uint16_t irc = 0;
    std::uint64_t cycles = 0;

    std::uint32_t instructionAddress = 0;
    // The program counter a bus or address error frame keeps: it follows the
    // microcode's own counter, which lags the prefetch in some modes.
    std::uint32_t faultPc = 0;

    PendingFault pendingFault;
    bool inException = false;  // a fault now halts the processor

    int irqLevel = 0;
    int lastIrqLevel = 0;
    bool nmiPending = false;
    bool tracePending = false;
    RunState runState = RunState::kRunning;
    ExceptionInfo lastException;

    // --- bus cycles (bus_cycles.cpp) ---
    void idle(int n) { cycles += static_cast<std::uint64_t>(n); }
    FunctionCode dataSpace() const {
        return (sr & kFlagS) ? FunctionCode::kSupervisorData : FunctionCode::kUserData;
    }
    FunctionCode programSpace() const {
        return (sr & kFlagS) ? FunctionCode::kSupervisorProgram : FunctionCode::kUserProgram;
    }
    std::uint16_t readWord(std::uint32_t address, FunctionCode fc);
    std::uint8_t readByte(std::uint32_t address, FunctionCode fc);
    void writeWord(std::uint32_t address, FunctionCode fc, std::uint16_t value);
    void writeByte(std::uint32_t address, FunctionCode fc, std::uint8_t value);
    std::uint32_t read(std::uint32_t address, int size, FunctionCode fc);
    std::uint32_t read(std::uint32_t address, int size) { return read(address, size, dataSpace()); }
    void write(std::uint32_t address, int size, std::uint32_t value);
    // A long written low word first, as the predecrement modes do.
    void writeLongDescending(std::uint32_t address, std::uint32_t value);

    // --- prefetch queue ---
    // Takes the next extension word and refills the queue behind it.
    std::uint16_t nextWord();
    std::uint32_t nextLong();
    // An immediate operand of an instruction's own (ADDI, ANDI ...).
    std::uint32_t immediate(int size);
    // The prefetch that ends an instruction: irc moves to ir and the queue refills.
    void prefetch();
    // Fills the queue from a new program address (branches, jumps, returns).
    void jump(std::uint32_t target);
    // As jump, with the idle cycle pair the 68000 spends between the two fetches.
    void jumpWithGap(std::uint32_t target);

    // --- status register (flags.cpp) ---
    void setSr(std::uint16_t value);
    void setCcr(std::uint8_t value) { sr = static_cast<std::uint16_t>((sr & 0xFF00) | (value & 0x1F)); }
    bool flag(std::uint16_t f) const { return (sr & f) != 0; }
    void setFlag(std::uint16_t f, bool on) { sr = static_cast<std::uint16_t>(on ? (sr | f) : (sr & ~f)); }
    void setNz(std::uint32_t value, int size);
    void setLogicFlags(std::uint32_t value, int size);  // N Z, V and C cleared
    bool condition(int cc) const;

    // --- effective addresses (effective_address.cpp) ---
    static EaMode modeOf(int mode, int reg);
    // Computes the address (extension words, register updates, idle cycles).
    Ea resolve(int mode, int reg, int size, bool predecrementGap = true);
    std::uint32_t readEa(Ea& ea, int size);
    // A read-modify-write puts a long back low word first.
    void writeEa(Ea& ea, int size, std::uint32_t value, bool lowWordFirst = false);

    // --- exceptions (exceptions.cpp) ---
    // Group 1 and 2 exceptions: pushes pc and sr, fetches the vector, fills the queue.
    void exception(int vector, std::uint32_t pushedPc, int idleBefore);
    // Address and bus errors: the long frame with the access that failed.
    void groupZero(const PendingFault& fault);
    void illegalInstruction(int vector);  // illegal, line A, line F, privilege
    bool requireSupervisor();             // false (and the exception taken) in user mode
    void takeInterrupt(int level);
    void push16(std::uint16_t value);
    void push32(std::uint32_t value);
    std::uint16_t pop16();
    std::uint32_t pop32();

    int step();

    // Size-generic register access.
    void setDataReg(int r, int size, std::uint32_t value);
};

// Masks and sign bits by size.
inline std::uint32_t sizeMask(int size) {
    return size == kByte ? 0xFFu : size == kWord ? 0xFFFFu : 0xFFFFFFFFu;
}
inline std::uint32_t signBit(int size) {
    return size == kByte ? 0x80u : size == kWord ? 0x8000u : 0x80000000u;
}
inline std::uint32_t signExtend(std::uint32_t value, int size) {
    if (size == kByte)
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(value)));
    if (size == kWord)
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(value)));
    return value;
}

// The decoding table: a handler for each of the 65536 opcodes.
const Handler* decodeTable();

}  // namespace m68k::detail
