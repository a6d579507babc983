// A PAL Atari ST as an SNDH replay sees it: 4 MB of RAM from 0 with the
// vectors and system area below $800 for the supervisor only, the YM2149
// (its writes kept with their CPU cycle), the MFP on interrupt level 6, the
// vertical blank on level 4, and a small stand-in for the operating system's
// calls. The replay is untrusted: the machine runs only as long as it is
// told, and an exception nobody handles stops it with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace atari_st {

inline constexpr uint32_t kCpuHz = 8021247;
inline constexpr uint32_t kVblHz = 50;
inline constexpr uint32_t kRamBytes = 4u * 1024 * 1024;
// User-mode accesses below this address end in a bus error.
inline constexpr uint32_t kSupervisorOnlyBelow = 0x800;
// The stand-in for the operating system lies where the system ROM would.
inline constexpr uint32_t kStandInBase = 0xFC0000;

// One write to the sound chip: the register (0-15) and value, at the CPU
// cycle its bus cycle started (counted from the machine's start).
struct ChipWrite {
    uint64_t cycle = 0;
    uint8_t reg = 0;
    uint8_t value = 0;
};

// What calls a routine over and over: the vertical blank or an MFP timer.
enum class TickSource : uint8_t { VerticalBlank, TimerA, TimerB, TimerC, TimerD };

enum class CallResult : uint8_t {
    Returned,     // the routine returned within its budget
    OutOfBudget,  // still running when its cycles were spent
    Stopped,      // the machine stopped (see stopMessage)
    NotInRam,     // the routine's address is odd or outside RAM
};

struct MachineState;

class Machine {
public:
    Machine();
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Copies bytes into RAM; false (nothing copied) past its end.
    bool load(uint32_t address, const uint8_t* bytes, size_t size);
    // A byte of RAM as it is now (0 outside RAM), for tests and reports.
    uint8_t peek(uint32_t address) const;

    // Calls the routine at `address` in supervisor mode with D0 = `d0` and
    // interrupts of level 3 and below masked, running until it returns or
    // `budget` cycles have passed. A routine out of budget is left running
    // (its interrupts keep being served); the machine does not wait on it.
    CallResult call(uint32_t address, uint32_t d0, uint64_t budget);

    // From now on the routine at `address` is called at each tick: the
    // vertical blank, or an MFP timer set up for the nearest rate to `hz`
    // (its vector pointed at the caller, its interrupt enabled).
    void setTick(TickSource source, uint32_t hz, uint32_t address);
    // No tick calls the routine any more (before a replay's exit): the
    // vertical blank's vector and any MFP channel the tick's caller serves
    // are taken back; the replay's own interrupts stay as they are.
    void stopTick();

    // Runs the machine until its clock reaches `cycle` (a stopped machine
    // only counts the time).
    void runUntil(uint64_t cycle);
    uint64_t cycle() const;

    // The chip writes since the last take, oldest first.
    std::vector<ChipWrite> takeChipWrites();
    // The sound chip's register as the CPU would read it back.
    uint8_t chipRegister(int reg) const;

    // Stopped by an exception nobody handles, or a halted processor; the
    // message names the kind and the address.
    bool stopped() const;
    const std::string& stopMessage() const;
    // The replay touched the STE's DMA sound or microwire port (said once).
    bool needsSte() const;

private:
    std::unique_ptr<MachineState> state_;
};

}  // namespace atari_st
