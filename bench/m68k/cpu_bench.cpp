// The core's speed on a loop of typical replay instructions: register and
// memory moves, arithmetic, a shift, a table read and a counted branch, over a
// flat RAM bus. Reports emulated cycles and instructions per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "m68k/cpu.h"

namespace {

class FlatRam : public m68k::Bus {
public:
    std::vector<std::uint8_t> ram = std::vector<std::uint8_t>(0x10000);
    m68k::BusResult readWord(const m68k::BusCycle& c, std::uint16_t& v) override {
        const std::uint32_t a = c.address & 0xFFFE;
        v = static_cast<std::uint16_t>((ram[a] << 8) | ram[a + 1]);
        return m68k::BusResult::kOk;
    }
    m68k::BusResult readByte(const m68k::BusCycle& c, std::uint8_t& v) override {
        v = ram[c.address & 0xFFFF];
        return m68k::BusResult::kOk;
    }
    m68k::BusResult writeWord(const m68k::BusCycle& c, std::uint16_t v) override {
        const std::uint32_t a = c.address & 0xFFFE;
        ram[a] = static_cast<std::uint8_t>(v >> 8);
        ram[a + 1] = static_cast<std::uint8_t>(v);
        return m68k::BusResult::kOk;
    }
    m68k::BusResult writeByte(const m68k::BusCycle& c, std::uint8_t v) override {
        ram[c.address & 0xFFFF] = v;
        return m68k::BusResult::kOk;
    }
    int acknowledgeInterrupt(int, std::uint64_t) override { return m68k::kAutovector; }
    void resetDevices(std::uint64_t) override {}
};

// A replay-like inner loop at $1000, forever:
//   moveq #15,d7
// loop:
//   move.b (a0)+,d0     ; a byte of song data
//   and.w #$3F,d0
//   add.w d0,d0
//   move.w 0(a1,d0.w),d1 ; a period from a table
//   lsr.w #2,d1
//   move.b d1,(a2)      ; to the sound chip's data port
//   addq.l #1,d2
//   movem.l d0-d2,-(a7)
//   movem.l (a7)+,d0-d2
//   dbf d7,loop
//   lea -16(a0),a0
//   bra.s start
constexpr std::uint16_t kProgram[] = {0x7E0F, 0x1018, 0xC07C, 0x003F, 0xD040, 0x3231, 0x0000,
                                      0xE449, 0x1481, 0x5282, 0x48E7, 0xE000, 0x4CDF, 0x0007,
                                      0x51CF, 0xFFE4, 0x41E8, 0xFFF0, 0x60DA};

void BM_TypicalLoop(benchmark::State& state) {
    FlatRam bus;
    std::uint32_t address = 0x1000;
    for (std::uint16_t word : kProgram) {
        bus.ram[address] = static_cast<std::uint8_t>(word >> 8);
        bus.ram[address + 1] = static_cast<std::uint8_t>(word);
        address += 2;
    }
    m68k::Cpu cpu(bus);
    m68k::CpuState s;
    s.sr = 0x2700;
    s.ssp = 0x8000;
    s.a = {0x4000, 0x5000, 0x6000, 0, 0, 0, 0};
    s.pc = 0x1004;
    s.prefetch = {kProgram[0], kProgram[1]};
    cpu.setState(s);
    std::uint64_t instructions = 0;
    const std::uint64_t start = cpu.cycles();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) cpu.step();
        instructions += 1000;
    }
    state.counters["cycles/s"] =
        benchmark::Counter(static_cast<double>(cpu.cycles() - start), benchmark::Counter::kIsRate);
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
    // How many 8 MHz machines one core keeps up with.
    state.counters["x realtime"] = benchmark::Counter(static_cast<double>(cpu.cycles() - start) / 8021247.0,
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TypicalLoop);

}  // namespace

BENCHMARK_MAIN();
