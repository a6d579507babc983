// The MC68000's view of the world: word and byte reads and writes with their
// function codes, at the cycle they start, each of which may end in a bus error.
// A machine maps its RAM and devices behind this interface.
#pragma once

#include <cstdint>

namespace m68k {

// The three function-code pins: which space an access belongs to.
enum class FunctionCode : std::uint8_t {
    kUserData = 1,
    kUserProgram = 2,
    kSupervisorData = 5,
    kSupervisorProgram = 6,
    kCpuSpace = 7,
};

// What a bus cycle ended in: the data acknowledged, or BERR asserted.
enum class BusResult : std::uint8_t { kOk, kBusError };

// Where and when one bus cycle happens; cycle counts from the CPU's start.
struct BusCycle {
    std::uint32_t address;  // 24 bits
    FunctionCode functionCode;
    std::uint64_t cycle;
};

// Answer of an interrupt acknowledge: a vector number, or the autovector.
inline constexpr int kAutovector = -1;

class Bus {
public:
    virtual ~Bus() = default;
    virtual BusResult readWord(const BusCycle& cycle, std::uint16_t& value) = 0;
    virtual BusResult readByte(const BusCycle& cycle, std::uint8_t& value) = 0;
    virtual BusResult writeWord(const BusCycle& cycle, std::uint16_t value) = 0;
    virtual BusResult writeByte(const BusCycle& cycle, std::uint8_t value) = 0;
    // The interrupt acknowledge cycle for a level 1-7: a vector number or kAutovector.
    virtual int acknowledgeInterrupt(int level, std::uint64_t cycle) = 0;
    // The RESET instruction's pulse to the devices.
    virtual void resetDevices(std::uint64_t cycle) = 0;
};

}  // namespace m68k
