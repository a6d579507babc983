// The Atari ST's memory map as the processor meets it: RAM, the stand-in's
// code and ports, the sound chip, the MFP and the harmless ST devices;
// anything else, and a user-mode access to low memory, is a bus error.
#include "machine_state.h"

namespace atari_st {

namespace {

using m68k::BusCycle;
using m68k::BusResult;
using m68k::FunctionCode;

constexpr uint32_t kChipFirst = 0xFF8800;
constexpr uint32_t kChipLast = 0xFF88FF;
constexpr uint32_t kSteSoundFirst = 0xFF8900;
constexpr uint32_t kSteSoundLast = 0xFF8925;
constexpr uint32_t kMfpFirst = 0xFFFA00;
constexpr uint32_t kMfpLast = 0xFFFA3F;
constexpr uint32_t kAciaFirst = 0xFFFC00;
constexpr uint32_t kAciaLast = 0xFFFC07;
// The system ROM's span; the stand-in answers at its start, the rest reads as
// unprogrammed.
constexpr uint32_t kRomLast = 0xFEFFFF;

// The YM2149's register widths: what reads back of each.
constexpr uint8_t kChipMask[16] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                                   0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};

bool supervisor(const BusCycle& cycle) {
    return cycle.functionCode == FunctionCode::kSupervisorData ||
           cycle.functionCode == FunctionCode::kSupervisorProgram ||
           cycle.functionCode == FunctionCode::kCpuSpace;
}

uint32_t address24(const BusCycle& cycle) {
    return cycle.address & 0xFFFFFF;
}

// The ST devices a replay may touch without meaning harm (the memory
// controller, video and palette, the disk DMA): writes are dropped, reads
// give 0.
bool quietDevice(uint32_t address) {
    return (address >= 0xFF8000 && address <= 0xFF800F) || (address >= 0xFF8200 && address <= 0xFF82FF) ||
           (address >= 0xFF8600 && address <= 0xFF860F);
}

// Byte-wide devices: the sound chip on the even bytes, the MFP on the odd.
BusResult ioRead(MachineState& m, uint32_t address, uint8_t& value) {
    value = 0xFF;
    if (address >= kChipFirst && address <= kChipLast) {
        if ((address & 3) == 0 && m.selected < 16) value = m.chip[m.selected];
        return BusResult::kOk;
    }
    if (address >= kMfpFirst && address <= kMfpLast) {
        const uint32_t reg = (address - kMfpFirst - 1) / 2;
        if ((address & 1) != 0 && reg < mfp::kRegisterCount) value = m.mfp.read(static_cast<int>(reg));
        return BusResult::kOk;
    }
    if (address >= kSteSoundFirst && address <= kSteSoundLast) {
        m.needsSte = true;
        value = 0;
        return BusResult::kOk;
    }
    if (address >= kAciaFirst && address <= kAciaLast) {
        value = 0x02;  // the ACIAs' status: ready to send, nothing received
        return BusResult::kOk;
    }
    if (quietDevice(address)) {
        value = 0;
        return BusResult::kOk;
    }
    return BusResult::kBusError;
}

BusResult ioWrite(MachineState& m, uint64_t cycle, uint32_t address, uint8_t value) {
    if (address >= kChipFirst && address <= kChipLast) {
        if ((address & 3) == 0) m.selected = value;
        if ((address & 3) == 2) m.chipWrite(cycle, m.selected, value);
        return BusResult::kOk;
    }
    if (address >= kMfpFirst && address <= kMfpLast) {
        const uint32_t reg = (address - kMfpFirst - 1) / 2;
        if ((address & 1) != 0 && reg < mfp::kRegisterCount) m.mfp.write(static_cast<int>(reg), value);
        return BusResult::kOk;
    }
    if (address >= kSteSoundFirst && address <= kSteSoundLast) {
        m.needsSte = true;
        return BusResult::kOk;
    }
    if ((address >= kAciaFirst && address <= kAciaLast) || quietDevice(address)) return BusResult::kOk;
    return BusResult::kBusError;
}

// The stand-in: its code reads in any mode; its ports answer the supervisor.
BusResult standInRead(MachineState& m, const BusCycle& cycle, uint32_t offset, uint16_t& value) {
    if (offset < kRomBytes) {
        if (cycle.functionCode == FunctionCode::kSupervisorProgram && offset >= kRomUnhandled &&
            m.unhandledVector < 0)
            m.unhandledVector = static_cast<int>((offset - kRomUnhandled) / 4);
        value = m.rom[offset / 2];
        return BusResult::kOk;
    }
    if (!supervisor(cycle)) return BusResult::kBusError;
    // The answer is made when the stand-in's code first reads it, after both
    // halves of the frame's address have been written.
    if (m.pendingCall != OsCall::None && offset >= kPortResult) answerOsCall(m, cycle.cycle);
    const uint32_t port = m.ports[(offset - kPortReturned) / 4];
    value = static_cast<uint16_t>((offset & 2) != 0 ? port : port >> 16);
    return BusResult::kOk;
}

BusResult standInWrite(MachineState& m, const BusCycle& cycle, uint32_t offset, uint16_t value) {
    if (offset < kRomBytes || !supervisor(cycle)) return BusResult::kBusError;
    uint32_t& port = m.ports[(offset - kPortReturned) / 4];
    port = (offset & 2) != 0 ? (port & 0xFFFF0000u) | value : (port & 0xFFFFu) | uint32_t{value} << 16;
    const uint32_t which = offset & ~3u;
    if (which == kPortReturned) m.returned = true;
    if (which == kPortXbios) m.pendingCall = OsCall::Xbios;
    if (which == kPortGemdos) m.pendingCall = OsCall::Gemdos;
    return BusResult::kOk;
}

bool inStandIn(uint32_t address) {
    return address >= kStandInBase && address < kStandInBase + kPortEnd;
}

}  // namespace

uint16_t MachineState::ramWord(uint32_t address) const {
    if (address + 1 >= ram.size()) return 0;
    return static_cast<uint16_t>(ram[address] << 8 | ram[address + 1]);
}

uint32_t MachineState::ramLong(uint32_t address) const {
    return static_cast<uint32_t>(ramWord(address)) << 16 | ramWord(address + 2);
}

void MachineState::setRamLong(uint32_t address, uint32_t value) {
    if (address + 3 >= ram.size()) return;
    for (int i = 0; i < 4; ++i) ram[address + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void MachineState::chipWrite(uint64_t cycle, int reg, uint8_t value) {
    if (reg < 0 || reg > 15) return;
    chip[reg] = value & kChipMask[reg];
    writes.push_back({cycle, static_cast<uint8_t>(reg), value});
}

m68k::BusResult MachineState::readWord(const BusCycle& cycle, uint16_t& value) {
    const uint32_t address = address24(cycle);
    if (address < ram.size()) {
        if (address < kSupervisorOnlyBelow && !supervisor(cycle)) return BusResult::kBusError;
        value = ramWord(address);
        return BusResult::kOk;
    }
    if (inStandIn(address)) return standInRead(*this, cycle, address - kStandInBase, value);
    if (address >= kStandInBase && address <= kRomLast) {
        value = 0xFFFF;
        return BusResult::kOk;
    }
    uint8_t high = 0;
    uint8_t low = 0;
    if (ioRead(*this, address, high) != BusResult::kOk || ioRead(*this, address + 1, low) != BusResult::kOk)
        return BusResult::kBusError;
    value = static_cast<uint16_t>(high << 8 | low);
    return BusResult::kOk;
}

m68k::BusResult MachineState::readByte(const BusCycle& cycle, uint8_t& value) {
    const uint32_t address = address24(cycle);
    if (address < ram.size() || (address >= kStandInBase && address <= kRomLast)) {
        uint16_t word = 0;
        BusCycle even = cycle;
        even.address = address & ~1u;
        if (readWord(even, word) != BusResult::kOk) return BusResult::kBusError;
        value = static_cast<uint8_t>((address & 1) != 0 ? word : word >> 8);
        return BusResult::kOk;
    }
    return ioRead(*this, address, value);
}

m68k::BusResult MachineState::writeWord(const BusCycle& cycle, uint16_t value) {
    const uint32_t address = address24(cycle);
    if (address < ram.size()) {
        if (address < kSupervisorOnlyBelow && !supervisor(cycle)) return BusResult::kBusError;
        ram[address] = static_cast<uint8_t>(value >> 8);
        ram[address + 1] = static_cast<uint8_t>(value);
        return BusResult::kOk;
    }
    if (inStandIn(address)) return standInWrite(*this, cycle, address - kStandInBase, value);
    if (address >= kStandInBase && address <= kRomLast) return BusResult::kBusError;
    if (ioWrite(*this, cycle.cycle, address, static_cast<uint8_t>(value >> 8)) != BusResult::kOk ||
        ioWrite(*this, cycle.cycle, address + 1, static_cast<uint8_t>(value)) != BusResult::kOk)
        return BusResult::kBusError;
    return BusResult::kOk;
}

m68k::BusResult MachineState::writeByte(const BusCycle& cycle, uint8_t value) {
    const uint32_t address = address24(cycle);
    if (address < ram.size()) {
        if (address < kSupervisorOnlyBelow && !supervisor(cycle)) return BusResult::kBusError;
        ram[address] = value;
        return BusResult::kOk;
    }
    if (address >= kStandInBase && address <= kRomLast) return BusResult::kBusError;
    return ioWrite(*this, cycle.cycle, address, value);
}

// Level 6 is the MFP's (a vector of its own, or the spurious interrupt when
// its request went away); the vertical blank and the rest are autovectored.
int MachineState::acknowledgeInterrupt(int level, uint64_t /*cycle*/) {
    if (level == 6) {
        const int vector = mfp.acknowledge();
        return vector < 0 ? 24 : vector;
    }
    if (level == 4) vblPending = false;
    return m68k::kAutovector;
}

void MachineState::resetDevices(uint64_t /*cycle*/) {
    mfp.reset();
}

}  // namespace atari_st
