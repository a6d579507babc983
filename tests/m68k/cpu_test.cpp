// What the single-step suite does not reach: reset, interrupts by level with
// autovectors and vectors, STOP, bus errors from the bus, the halt on a fault
// inside a fault, tracing and the RESET line.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "m68k/cpu.h"

namespace {

using m68k::BusResult;

// 64 KB of RAM mirrored over the address space, with addresses that answer a
// bus error and a vector for interrupt acknowledges.
class RamBus : public m68k::Bus {
public:
    std::vector<std::uint8_t> ram = std::vector<std::uint8_t>(0x10000);
    std::set<std::uint32_t> faulting;
    int vector = m68k::kAutovector;
    int acknowledgedLevel = 0;
    int resets = 0;

    void put16(std::uint32_t address, std::uint16_t value) {
        ram[address & 0xFFFF] = static_cast<std::uint8_t>(value >> 8);
        ram[(address + 1) & 0xFFFF] = static_cast<std::uint8_t>(value);
    }
    void put32(std::uint32_t address, std::uint32_t value) {
        put16(address, static_cast<std::uint16_t>(value >> 16));
        put16(address + 2, static_cast<std::uint16_t>(value));
    }
    void code(std::uint32_t address, std::initializer_list<std::uint16_t> words) {
        for (std::uint16_t w : words) {
            put16(address, w);
            address += 2;
        }
    }
    std::uint16_t get16(std::uint32_t address) const {
        return static_cast<std::uint16_t>((ram[address & 0xFFFF] << 8) | ram[(address + 1) & 0xFFFF]);
    }
    std::uint32_t get32(std::uint32_t address) const { return (get16(address) << 16) | get16(address + 2); }

    BusResult readWord(const m68k::BusCycle& c, std::uint16_t& value) override {
        if (faulting.count(c.address)) return BusResult::kBusError;
        value = get16(c.address);
        return BusResult::kOk;
    }
    BusResult readByte(const m68k::BusCycle& c, std::uint8_t& value) override {
        if (faulting.count(c.address)) return BusResult::kBusError;
        value = ram[c.address & 0xFFFF];
        return BusResult::kOk;
    }
    BusResult writeWord(const m68k::BusCycle& c, std::uint16_t value) override {
        if (faulting.count(c.address)) return BusResult::kBusError;
        put16(c.address, value);
        return BusResult::kOk;
    }
    BusResult writeByte(const m68k::BusCycle& c, std::uint8_t value) override {
        if (faulting.count(c.address)) return BusResult::kBusError;
        ram[c.address & 0xFFFF] = value;
        return BusResult::kOk;
    }
    int acknowledgeInterrupt(int level, std::uint64_t) override {
        acknowledgedLevel = level;
        return vector;
    }
    void resetDevices(std::uint64_t) override { ++resets; }
};

constexpr std::uint32_t kStack = 0x8000;
constexpr std::uint32_t kProgram = 0x1000;
constexpr std::uint32_t kHandler = 0x2000;

// A loop that counts in D1 (ADDQ.L #1,D1; BRA.S back), and a handler that
// sets D0 to 5 and returns.
void loadLoopAndHandler(RamBus& bus) {
    bus.put32(0, kStack);
    bus.put32(4, kProgram);
    bus.code(kProgram, {0x5281, 0x60FC});
    bus.code(kHandler, {0x7005, 0x4E73});
}

TEST(Cpu, ResetTakesStackAndProgramFromTheFirstVectors) {
    RamBus bus;
    loadLoopAndHandler(bus);
    m68k::Cpu cpu(bus);
    cpu.reset();
    const m68k::CpuState s = cpu.state();
    EXPECT_EQ(s.ssp, kStack);
    EXPECT_EQ(s.sr, 0x2700);
    EXPECT_EQ(s.pc, kProgram + 4);
    EXPECT_EQ(s.prefetch[0], 0x5281);
    EXPECT_EQ(s.prefetch[1], 0x60FC);
    cpu.step();
    EXPECT_EQ(cpu.state().d[1], 1u);
}

struct InterruptCase {
    const char* what;
    int level;
    std::uint16_t sr;     // before
    int vector;           // the bus's answer
    std::uint32_t entry;  // the vector's address, or 0 when not taken
};

class Interrupts : public testing::TestWithParam<InterruptCase> {};

TEST_P(Interrupts, TakenByLevelAndVector) {
    const InterruptCase& c = GetParam();
    RamBus bus;
    loadLoopAndHandler(bus);
    bus.vector = c.vector;
    if (c.entry) bus.put32(c.entry, kHandler);
    m68k::Cpu cpu(bus);
    cpu.reset();
    m68k::CpuState s = cpu.state();
    s.sr = c.sr;
    cpu.setState(s);
    cpu.step();  // one pass of the loop before the request
    cpu.setInterruptLevel(c.level);
    const int cycles = cpu.step();
    const m68k::CpuState after = cpu.state();
    if (!c.entry) {
        EXPECT_EQ(cpu.lastException().vector, -1) << c.what;
        EXPECT_EQ(after.d[0], 0u) << c.what;
        return;
    }
    EXPECT_EQ(cycles, 44) << c.what;
    EXPECT_EQ(bus.acknowledgedLevel, c.level) << c.what;
    EXPECT_EQ(after.sr, static_cast<std::uint16_t>((c.sr & 0xF8FF) | 0x2000 | (c.level << 8))) << c.what;
    EXPECT_EQ(after.pc, kHandler + 4) << c.what;
    // The frame: the interrupted instruction's address and the old status.
    EXPECT_EQ(bus.get16(after.ssp), c.sr) << c.what;
    EXPECT_EQ(bus.get32(after.ssp + 2), kProgram + 2) << c.what;
    cpu.setInterruptLevel(0);
    cpu.step();  // MOVEQ #5,D0
    cpu.step();  // RTE
    EXPECT_EQ(cpu.state().d[0], 5u) << c.what;
    EXPECT_EQ(cpu.state().sr, c.sr) << c.what;
    EXPECT_EQ(cpu.state().pc, kProgram + 2 + 4) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Interrupts,
    testing::Values(InterruptCase{"vertical blank autovector", 4, 0x2300, m68k::kAutovector, 0x70},
                    InterruptCase{"user mode autovector", 2, 0x0000, m68k::kAutovector, 0x68},
                    InterruptCase{"a peripheral's own vector", 6, 0x2000, 0x4D, 0x134},
                    InterruptCase{"masked at its level", 4, 0x2400, m68k::kAutovector, 0},
                    InterruptCase{"masked above its level", 3, 0x2500, m68k::kAutovector, 0},
                    InterruptCase{"level 7 through mask 7", 7, 0x2700, m68k::kAutovector, 0x7C}),
    [](const testing::TestParamInfo<InterruptCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(Cpu, Level7IsTakenOnceOnItsRisingEdge) {
    RamBus bus;
    loadLoopAndHandler(bus);
    bus.put32(0x7C, kHandler);
    m68k::Cpu cpu(bus);
    cpu.reset();
    cpu.setInterruptLevel(7);
    cpu.step();
    EXPECT_EQ(cpu.lastException().vector, 31);
    cpu.step();  // the handler's MOVEQ, level 7 still held
    EXPECT_EQ(cpu.lastException().vector, -1);
    EXPECT_EQ(cpu.state().d[0], 5u);
}

TEST(Cpu, StopWaitsForAnInterruptAndResumesAfterIt) {
    RamBus bus;
    loadLoopAndHandler(bus);
    bus.code(kProgram, {0x4E72, 0x2300, 0x7201});  // STOP #$2300; MOVEQ #1,D1
    bus.put32(0x70, kHandler);
    m68k::Cpu cpu(bus);
    cpu.reset();
    cpu.step();
    EXPECT_EQ(cpu.runState(), m68k::RunState::kStopped);
    EXPECT_EQ(cpu.state().sr, 0x2300);
    const std::uint64_t before = cpu.cycles();
    cpu.run(400);
    EXPECT_EQ(cpu.runState(), m68k::RunState::kStopped);
    EXPECT_GE(cpu.cycles() - before, 400u);
    cpu.setInterruptLevel(4);
    cpu.step();
    EXPECT_EQ(cpu.runState(), m68k::RunState::kRunning);
    cpu.setInterruptLevel(0);
    cpu.step();  // MOVEQ #5,D0
    cpu.step();  // RTE, back past STOP's operand
    cpu.step();  // MOVEQ #1,D1
    EXPECT_EQ(cpu.state().d[0], 5u);
    EXPECT_EQ(cpu.state().d[1], 1u);
}

// run() over a stopped processor ends where stepping it does (4 clocks a
// step, the last one past the span), whether the interrupt level set before
// is masked or wakes it at once.
TEST(Cpu, RunOfAStoppedProcessorEndsWhereSteppingDoes) {
    const struct {
        std::uint64_t span;
        int level;
    } cases[] = {{1, 0}, {4, 0}, {5, 0}, {399, 0}, {4001, 3}, {403, 4}};
    for (const auto& c : cases) {
        RamBus runBus;
        RamBus stepBus;
        for (RamBus* bus : {&runBus, &stepBus}) {
            loadLoopAndHandler(*bus);
            bus->code(kProgram, {0x4E72, 0x2300, 0x7201});  // STOP #$2300; MOVEQ #1,D1
            bus->put32(0x70, kHandler);
        }
        m68k::Cpu run(runBus);
        m68k::Cpu stepped(stepBus);
        for (m68k::Cpu* cpu : {&run, &stepped}) {
            cpu->reset();
            cpu->step();
            cpu->setInterruptLevel(c.level);
        }
        const std::uint64_t start = stepped.cycles();
        run.run(c.span);
        while (stepped.cycles() - start < c.span) stepped.step();
        EXPECT_EQ(run.cycles(), stepped.cycles()) << c.span << " " << c.level;
        EXPECT_EQ(run.runState(), stepped.runState()) << c.span << " " << c.level;
        EXPECT_EQ(run.state().pc, stepped.state().pc) << c.span << " " << c.level;
        EXPECT_EQ(run.runState() == m68k::RunState::kStopped, c.level < 4) << c.span << " " << c.level;
    }
}

TEST(Cpu, BusErrorStacksTheAccessAndRunsTheHandler) {
    RamBus bus;
    loadLoopAndHandler(bus);
    bus.code(kProgram, {0x3010});  // MOVE.W (A0),D0
    bus.put32(0x08, kHandler);
    bus.faulting.insert(0x4000);
    m68k::Cpu cpu(bus);
    cpu.reset();
    m68k::CpuState s = cpu.state();
    s.a[0] = 0x4000;
    cpu.setState(s);
    cpu.step();
    EXPECT_EQ(cpu.lastException().vector, 2);
    const m68k::CpuState after = cpu.state();
    EXPECT_EQ(after.pc, kHandler + 4);
    EXPECT_EQ(after.ssp, kStack - 14);
    // Status word: a read (bit 4) of supervisor data (5), under the opcode's upper bits.
    EXPECT_EQ(bus.get16(after.ssp), (0x3010 & 0xFFE0) | 0x10 | 5);
    EXPECT_EQ(bus.get32(after.ssp + 2), 0x4000u);
    EXPECT_EQ(bus.get16(after.ssp + 6), 0x3010);
    EXPECT_EQ(bus.get16(after.ssp + 8), 0x2700);
}

TEST(Cpu, FaultWhileTakingAFaultHalts) {
    RamBus bus;
    loadLoopAndHandler(bus);
    bus.code(kProgram, {0x3010});  // MOVE.W (A0),D0 from an odd address
    m68k::Cpu cpu(bus);
    cpu.reset();
    m68k::CpuState s = cpu.state();
    s.a[0] = 0x4001;
    s.ssp = 0x7001;  // the frame cannot be written
    cpu.setState(s);
    cpu.step();
    EXPECT_EQ(cpu.runState(), m68k::RunState::kHalted);
    // A halted processor only passes time.
    EXPECT_EQ(cpu.step(), 4);
    EXPECT_EQ(cpu.runState(), m68k::RunState::kHalted);
}

TEST(Cpu, TraceTakesItsExceptionAfterEachInstruction) {
    RamBus bus;
    loadLoopAndHandler(bus);
    bus.put32(0x24, kHandler);
    m68k::Cpu cpu(bus);
    cpu.reset();
    m68k::CpuState s = cpu.state();
    s.sr = 0xA700;
    cpu.setState(s);
    cpu.step();  // ADDQ, traced
    EXPECT_EQ(cpu.state().d[1], 1u);
    cpu.step();
    EXPECT_EQ(cpu.lastException().vector, 9);
    const m68k::CpuState after = cpu.state();
    EXPECT_EQ(after.sr & 0x8000, 0);
    EXPECT_EQ(bus.get16(after.ssp), 0xA700);
    EXPECT_EQ(bus.get32(after.ssp + 2), kProgram + 2);
}

// The suite's random counters never run out; a loop that ends must go on
// with the instruction after DBcc's displacement.
TEST(Cpu, DbccFallsThroughWhenTheCounterRunsOut) {
    RamBus bus;
    loadLoopAndHandler(bus);
    // MOVEQ #2,D7; loop: ADDQ.L #1,D1; DBF D7,loop; MOVEQ #9,D0
    bus.code(kProgram, {0x7E02, 0x5281, 0x51CF, 0xFFFC, 0x7009});
    m68k::Cpu cpu(bus);
    cpu.reset();
    cpu.step();
    int dbccCycles = 0;
    for (int pass = 0; pass < 3; ++pass) {
        cpu.step();
        dbccCycles += cpu.step();
    }
    EXPECT_EQ(dbccCycles, 10 + 10 + 14);
    EXPECT_EQ(cpu.state().d[7], 0xFFFFu);
    EXPECT_EQ(cpu.state().d[1], 3u);
    cpu.step();
    EXPECT_EQ(cpu.state().d[0], 9u);
}

// The suite holds no division by zero: the trap's vector, frame and time.
TEST(Cpu, DivisionByZeroTrapsPastTheInstruction) {
    RamBus bus;
    loadLoopAndHandler(bus);
    bus.code(kProgram, {0x80C1});  // DIVU D1,D0
    bus.put32(0x14, kHandler);
    m68k::Cpu cpu(bus);
    cpu.reset();
    EXPECT_EQ(cpu.step(), 38);
    EXPECT_EQ(cpu.lastException().vector, 5);
    const m68k::CpuState after = cpu.state();
    EXPECT_EQ(bus.get32(after.ssp + 2), kProgram + 2);
    EXPECT_EQ(after.pc, kHandler + 4);
}

TEST(Cpu, ResetInstructionPulsesTheDevicesForItsCycles) {
    RamBus bus;
    loadLoopAndHandler(bus);
    bus.code(kProgram, {0x4E70});
    m68k::Cpu cpu(bus);
    cpu.reset();
    EXPECT_EQ(cpu.step(), 132);
    EXPECT_EQ(bus.resets, 1);
}

}  // namespace
