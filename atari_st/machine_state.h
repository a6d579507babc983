// The Atari ST's parts in one record: RAM, the processor, the MFP, the sound
// chip's registers, the stand-in's ports and what the machine has to report.
// The record is the processor's bus; the machine's files share it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "atari_st/st_machine.h"
#include "m68k/bus.h"
#include "m68k/cpu.h"
#include "mfp/mfp68901.h"

namespace atari_st {

// Where the stand-in's parts lie from kStandInBase.
inline constexpr uint32_t kRomCaller = 0x000;     // calls a routine, then waits for interrupts
inline constexpr uint32_t kRomIdle = 0x008;       // STOP #$2300 and again
inline constexpr uint32_t kRomReturn = 0x010;     // RTE: interrupts nobody else takes
inline constexpr uint32_t kRomTick = 0x020;       // saves the registers, calls the tick's routine
inline constexpr uint32_t kRomXbios = 0x060;      // trap #14
inline constexpr uint32_t kRomGemdos = 0x0A0;     // trap #1
inline constexpr uint32_t kRomUnhandled = 0x400;  // 4 bytes per vector: an exception nobody handles
inline constexpr uint32_t kRomBytes = 0x800;
// Ports (supervisor data only), each a long.
inline constexpr uint32_t kPortReturned = 0x800;  // written when a called routine returned
inline constexpr uint32_t kPortUsp = 0x804;       // the caller's user stack
inline constexpr uint32_t kPortXbios = 0x808;     // the supervisor stack at a trap #14 frame
inline constexpr uint32_t kPortGemdos = 0x80C;    // the same for trap #1
inline constexpr uint32_t kPortResult = 0x810;    // D0 after the call
inline constexpr uint32_t kPortNewUsp = 0x814;    // the stacks after the call
inline constexpr uint32_t kPortNewSsp = 0x818;
inline constexpr uint32_t kPortRoutine = 0x81C;  // a routine to call in supervisor mode, or 0
inline constexpr uint32_t kPortEnd = 0x820;

// The stacks the machine starts callers on, at the top of RAM.
inline constexpr uint32_t kSupervisorStack = kRamBytes - 0x100;
inline constexpr uint32_t kUserStack = kRamBytes - 0x4100;

enum class OsCall : uint8_t { None, Xbios, Gemdos };

struct MachineState : m68k::Bus {
    MachineState();

    std::vector<uint8_t> ram;
    std::array<uint16_t, kRomBytes / 2> rom{};
    m68k::Cpu cpu{*this};
    mfp::Mfp68901 mfp;

    // The sound chip as the bus sees it.
    std::array<uint8_t, 16> chip{};
    uint8_t selected = 0;
    std::vector<ChipWrite> writes;

    // Time: the machine's clock (the processor's while it runs), the MFP's
    // ticks already run, the vertical blanks raised.
    uint64_t now = 0;
    uint64_t mfpTicks = 0;
    uint64_t vblCount = 0;
    bool vblPending = false;

    // The stand-in's ports.
    std::array<uint32_t, (kPortEnd - kPortReturned) / 4> ports{};
    OsCall pendingCall = OsCall::None;
    bool returned = false;

    // Reports.
    int unhandledVector = -1;
    bool stopped = false;
    std::string stopMessage;
    bool needsSte = false;

    // m68k::Bus
    m68k::BusResult readWord(const m68k::BusCycle& cycle, uint16_t& value) override;
    m68k::BusResult readByte(const m68k::BusCycle& cycle, uint8_t& value) override;
    m68k::BusResult writeWord(const m68k::BusCycle& cycle, uint16_t value) override;
    m68k::BusResult writeByte(const m68k::BusCycle& cycle, uint8_t value) override;
    int acknowledgeInterrupt(int level, uint64_t cycle) override;
    void resetDevices(uint64_t cycle) override;

    // The sound chip's select and data ports.
    void chipWrite(uint64_t cycle, int reg, uint8_t value);
    // RAM words and longs for the stand-in (0 outside RAM).
    uint16_t ramWord(uint32_t address) const;
    uint32_t ramLong(uint32_t address) const;
    void setRamLong(uint32_t address, uint32_t value);
};

// The stand-in's code in rom, every vector pointed at it.
void buildStandIn(MachineState& machine);
// Points the vertical blank's or a timer's vector at the tick's caller.
void setVector(MachineState& machine, int vector, uint32_t address);
// The MFP's enable and mask bits of an interrupt channel.
void enableMfpChannel(MachineState& machine, int channel, bool on);
// Points the tick's caller at `routine`, clearing `isrBit` of the MFP's
// in-service register `isrAddress` before it returns (no clearing for 0).
void setTickRoutine(MachineState& machine, uint32_t routine, uint32_t isrAddress, int isrBit);
// Answers the operating system call whose frame the ports describe.
void answerOsCall(MachineState& machine, uint64_t cycle);

}  // namespace atari_st
