// The case runner: a sparse memory bus that logs its cycles, and the
// comparison of the state after.
#include "tests/m68k/suite_runner.h"

#include <cstdio>
#include <unordered_map>

#include "m68k/cpu.h"

namespace m68k_suite {

namespace {

// Memory as the case lists it; bytes it does not list read as zero.
class SuiteBus : public m68k::Bus {
public:
    // One entry per call from the processor, in call order. cycle is the clock the processor gave
    // for the access, which compareTransactions() checks against the summed lengths of the
    // expected transactions.
    struct Access {
        char kind;
        bool byte;
        std::uint32_t address;
        int fc;
        std::uint64_t cycle;
    };

    // Keyed by 24-bit address, one byte per entry. Each access masks its address with 0xFFFFFF, so
    // addresses that differ only in the top byte share a cell.
    std::unordered_map<std::uint32_t, std::uint8_t> memory;
    std::vector<Access> log;

    m68k::BusResult readWord(const m68k::BusCycle& c, std::uint16_t& value) override {
        log.push_back({'r', false, c.address, static_cast<int>(c.functionCode), c.cycle});
        // The high byte lies at the lower address. byteAt() masks the second address again, so a
        // word at the top of memory wraps to 0.
        value = static_cast<std::uint16_t>((byteAt(c.address) << 8) | byteAt(c.address + 1));
        return m68k::BusResult::kOk;
    }
    m68k::BusResult readByte(const m68k::BusCycle& c, std::uint8_t& value) override {
        log.push_back({'r', true, c.address, static_cast<int>(c.functionCode), c.cycle});
        value = byteAt(c.address);
        return m68k::BusResult::kOk;
    }
    m68k::BusResult writeWord(const m68k::BusCycle& c, std::uint16_t value) override {
        log.push_back({'w', false, c.address, static_cast<int>(c.functionCode), c.cycle});
        memory[c.address & 0xFFFFFF] = static_cast<std::uint8_t>(value >> 8);
        memory[(c.address + 1) & 0xFFFFFF] = static_cast<std::uint8_t>(value);
        return m68k::BusResult::kOk;
    }
    m68k::BusResult writeByte(const m68k::BusCycle& c, std::uint8_t value) override {
        log.push_back({'w', true, c.address, static_cast<int>(c.functionCode), c.cycle});
        memory[c.address & 0xFFFFFF] = value;
        return m68k::BusResult::kOk;
    }
    int acknowledgeInterrupt(int, std::uint64_t) override { return m68k::kAutovector; }
    void resetDevices(std::uint64_t) override {}

private:
    std::uint8_t byteAt(std::uint32_t address) const {
        // Uses find() because operator[] would add an entry for each unlisted byte read, and could
        // not be called from a const method.
        const auto it = memory.find(address & 0xFFFFFF);
        return it == memory.end() ? 0 : it->second;
    }
};

m68k::CpuState toCpuState(const SuiteState& s) {
    m68k::CpuState state;
    state.d = s.d;
    state.a = s.a;
    state.usp = s.usp;
    state.ssp = s.ssp;
    // The file stores the status register and prefetch words in 32 bits each; the processor's
    // state holds 16.
    state.sr = static_cast<std::uint16_t>(s.sr);
    state.pc = s.pc;
    state.prefetch = {static_cast<std::uint16_t>(s.prefetch[0]), static_cast<std::uint16_t>(s.prefetch[1])};
    return state;
}

// Values are printed in hexadecimal whatever they are, cycle counts too: 12 cycles show as
// 0000000C.
void note(std::string& out, const char* what, std::uint32_t expected, std::uint32_t got) {
    char line[96];
    std::snprintf(line, sizeof line, "%s: expected %08X, got %08X\n", what, expected, got);
    out += line;
}

// The bus cycles that reached the bus: their kind, address, space and the
// clock each starts at. Cycles that raised an address error never do.
void compareTransactions(std::string& out, const SuiteCase& c, const SuiteBus& bus) {
    std::size_t next = 0;
    std::uint32_t clock = 0;
    for (const Transaction& t : c.transactions) {
        // Each transaction starts where the one before it ended. After an idle of 2 and a read of
        // 4, the next starts at clock 6. The clock must advance before the filter below, since
        // idle and address error entries take time without appearing in the log.
        const std::uint32_t start = clock;
        clock += t.cycles;
        if (t.kind != TransactionKind::kRead && t.kind != TransactionKind::kWrite &&
            t.kind != TransactionKind::kTas) {
            continue;
        }
        if (next >= bus.log.size()) {
            out += "bus: a cycle missing\n";
            // Stops at the first difference, because one missing or extra access shifts all later
            // pairs and would bury the cause.
            return;
        }
        const SuiteBus::Access& a = bus.log[next++];
        // A kTas transaction is compared as a read and uses up one log entry.
        const char kind = t.kind == TransactionKind::kWrite ? 'w' : 'r';
        // The bus has no A0: a byte shows by its data strobe.
        const bool upper = !a.byte || (a.address & 1) == 0;
        // A word uses both strobes. A byte at 0x1001 uses only the lower one, a byte at 0x1000
        // only the upper. That is why bit 0 is masked out of the address comparison and checked
        // through the strobes.
        const bool lower = !a.byte || (a.address & 1) != 0;
        if (a.kind != kind || (a.address & 0xFFFFFE) != (t.address & 0xFFFFFE) || upper != t.upper ||
            lower != t.lower || static_cast<std::uint32_t>(a.fc) != t.functionCode || a.cycle != start) {
            char line[128];
            std::snprintf(line, sizeof line,
                          "bus cycle %zu: expected %c %06X fc%u at %u, got %c %06X fc%d at %llu\n", next - 1,
                          kind, t.address, t.functionCode, start, a.kind, a.address, a.fc,
                          static_cast<unsigned long long>(a.cycle));
            out += line;
            return;
        }
    }
    if (next != bus.log.size()) out += "bus: a cycle too many\n";
}

void describeTransactions(std::string& out, const SuiteCase& c, const SuiteBus& bus) {
    out += "expected:";
    for (const Transaction& t : c.transactions) {
        // Indexed by TransactionKind, so the order must follow the enum.
        static const char* kinds[] = {"n", "w", "r", "t", "re", "we"};
        char item[48];
        if (t.kind == TransactionKind::kIdle) {
            std::snprintf(item, sizeof item, " n%u", t.cycles);
        } else {
            std::snprintf(item, sizeof item, " %s%u@%06X/%u", kinds[static_cast<int>(t.kind)], t.cycles,
                          t.address, t.functionCode);
        }
        out += item;
    }
    out += "\ngot:     ";
    std::uint64_t last = 0;
    for (const SuiteBus::Access& a : bus.log) {
        char item[48];
        // The log holds no idle entries, so they are worked out from gaps, counting 4 clocks for
        // each access. Accesses at 0 and 6 show n2 between them. The test also keeps the unsigned
        // subtraction from wrapping.
        if (a.cycle > last) {
            std::snprintf(item, sizeof item, " n%llu", static_cast<unsigned long long>(a.cycle - last));
            out += item;
        }
        std::snprintf(item, sizeof item, " %c@%06X/%d", a.kind, a.address, a.fc);
        out += item;
        last = a.cycle + 4;
    }
    out += "\n";
}

}  // namespace

// Loads the listed memory and registers, executes a single step() and sorts the differences into
// two texts: mismatch for registers, cycle count and memory, busMismatch for the prefetch queue
// and bus log. An empty text means that side passed.
CaseResult runCase(const SuiteCase& c, bool describe) {
    SuiteBus bus;
    for (const RamWord& w : c.initial.ram) {
        // Words are split high byte first, as readWord() joins them: 0x1234 at 0x1000 puts 0x12 at
        // 0x1000 and 0x34 at 0x1001.
        bus.memory[w.address & 0xFFFFFF] = static_cast<std::uint8_t>(w.value >> 8);
        bus.memory[(w.address + 1) & 0xFFFFFF] = static_cast<std::uint8_t>(w.value);
    }
    m68k::Cpu cpu(bus);
    // The case brings its own program counter and prefetch words, so the state is set directly,
    // without a reset.
    cpu.setState(toCpuState(c.initial));
    const int cycles = cpu.step();
    const m68k::CpuState got = cpu.state();
    const SuiteState& want = c.final;

    CaseResult result;
    std::string& out = result.mismatch;
    char name[8];
    for (int i = 0; i < 8; ++i) {
        std::snprintf(name, sizeof name, "d%d", i);
        if (got.d[i] != want.d[i]) note(out, name, want.d[i], got.d[i]);
    }
    // Only a0 to a6 are in the array; the two stack pointers are compared by name below.
    for (int i = 0; i < 7; ++i) {
        std::snprintf(name, sizeof name, "a%d", i);
        if (got.a[i] != want.a[i]) note(out, name, want.a[i], got.a[i]);
    }
    if (got.usp != want.usp) note(out, "usp", want.usp, got.usp);
    if (got.ssp != want.ssp) note(out, "ssp", want.ssp, got.ssp);
    if (got.sr != want.sr) note(out, "sr", want.sr, got.sr);
    if (got.pc != want.pc) note(out, "pc", want.pc, got.pc);
    if (static_cast<std::uint32_t>(cycles) != c.cycles)
        note(out, "cycles", c.cycles, static_cast<std::uint32_t>(cycles));
    std::string& bus_out = result.busMismatch;
    // Prefetch differences go to the bus text, so they leave the main verdict untouched.
    for (int i = 0; i < 2; ++i) {
        if (got.prefetch[i] != want.prefetch[i])
            note(bus_out, i == 0 ? "ir" : "irc", want.prefetch[i], got.prefetch[i]);
    }
    compareTransactions(bus_out, c, bus);
    // Checks only the words listed in the final state. A stray write elsewhere shows up through
    // the logged bus cycles instead.
    for (const RamWord& w : want.ram) {
        const std::uint32_t a = w.address & 0xFFFFFF;
        const std::uint16_t value =
            static_cast<std::uint16_t>((bus.memory[a] << 8) | bus.memory[(a + 1) & 0xFFFFFF]);
        if (value != w.value) {
            char what[32];
            std::snprintf(what, sizeof what, "ram %06X", a);
            note(out, what, w.value, value);
        }
    }
    // Both verdicts must be taken before describeTransactions(), which appends its listing to the
    // same mismatch text.
    result.passed = out.empty();
    result.busPassed = bus_out.empty();
    if (describe && !(result.passed && result.busPassed)) describeTransactions(out, c, bus);
    return result;
}

std::string instructionOfFile(const std::string& fileName) {
    const std::string suffix = ".json.bin";
    // Without a slash, find_last_of() gives npos, and adding 1 wraps it to 0, which keeps the
    // whole name. "cases/ADD.b.json.bin" gives "ADD.b".
    std::string base = fileName.substr(fileName.find_last_of('/') + 1);
    if (base.size() > suffix.size() &&
        base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0) {
        base.resize(base.size() - suffix.size());
    }
    return base;
}

// Spreads the picks evenly from the first case on: 4 out of 10 gives 0, 2, 5 and 7. Capping count
// at total keeps the indices distinct, and a count of 0 never reaches the division.
std::vector<std::size_t> sampleIndices(std::size_t total, std::size_t count) {
    std::vector<std::size_t> indices;
    if (total == 0) return indices;
    if (count >= total) count = total;
    for (std::size_t i = 0; i < count; ++i) indices.push_back(i * total / count);
    return indices;
}

}  // namespace m68k_suite
