// A cycle-counted MC68000 interpreter over a Bus: one call runs one
// instruction (or the entry into one exception) and counts its cycles.
#pragma once

#include <cstdint>
#include <memory>

#include "m68k/bus.h"
#include "m68k/cpu_state.h"

namespace m68k {

namespace detail {
struct Core;
}

// Why the processor is not running instructions.
enum class RunState : std::uint8_t {
    kRunning,
    kStopped,  // STOP: waiting for an interrupt above the mask
    kHalted,   // a fault while taking a bus or address error: only reset helps
};

// The exception the last step entered, for a machine that wants to report it.
struct ExceptionInfo {
    int vector = -1;            // -1: none
    std::uint32_t address = 0;  // the instruction's address (or the faulting access)
};

class Cpu {
public:
    explicit Cpu(Bus& bus);
    ~Cpu();
    Cpu(const Cpu&) = delete;
    Cpu& operator=(const Cpu&) = delete;

    // The reset exception: supervisor mode, mask 7, SSP and PC from vectors 0 and 1.
    void reset();

    CpuState state() const;
    void setState(const CpuState& state);

    // Runs one instruction, or takes a pending interrupt or trace; returns its cycles.
    int step();
    // Runs until at least `cycles` more have passed; returns how many did.
    std::uint64_t run(std::uint64_t cycles);

    std::uint64_t cycles() const;
    RunState runState() const;
    // The level on the IPL pins (0-7); level 7 is edge-triggered.
    void setInterruptLevel(int level);
    ExceptionInfo lastException() const;

private:
    std::unique_ptr<detail::Core> core_;
};

}  // namespace m68k
