// The public face of the core: state in and out, reset, and the step loop
// that runs one instruction and takes the exceptions it leaves behind.
#include "m68k/cpu.h"

#include "core.h"

namespace m68k {

namespace detail {

// Does one unit of work and returns its clocks. The order of the tests is the priority: halt,
// interrupt, stop, pending trace, then an instruction. Handlers leave by a BusFault exception when
// an access fails, and it is resolved here.
int Core::step() {
    const std::uint64_t start = cycles;
    lastException = {};
    try {
        if (runState == RunState::kHalted) {
            idle(4);
            return 4;
        }
        const int mask = (sr >> 8) & 7;
        // Bits 8 to 10 of sr are the mask, and a level must exceed it: with mask 3, level 4 is
        // taken and level 3 waits. A latched level 7 skips the comparison.
        if (nmiPending || irqLevel > mask) {
            const int level = nmiPending ? 7 : irqLevel;
            // Cleared before the entry, so one edge is served once even if the entry itself
            // faults.
            nmiPending = false;
            takeInterrupt(level);
        } else if (runState == RunState::kStopped) {
            idle(4);
        } else if (tracePending) {
            tracePending = false;
            // pc runs two words ahead of the opcode in ir, hence the 4.
            instructionAddress = pc - 4;
            exception(9, pc - 4, 4);
        } else {
            // Sampled before the handler runs, since the instruction may change sr. The trace
            // exception itself is taken by a later step.
            const bool tracing = (sr & kFlagT) != 0;
            instructionAddress = pc - 4;
            faultPc = instructionAddress + 2;
            decodeTable()[ir](*this, ir);
            if (tracing) tracePending = true;
        }
    } catch (const BusFault&) {
        // The abandoned instruction leaves no trace behind.
        tracePending = false;
        if (inException) {
            runState = RunState::kHalted;
        } else {
            // A fault while stacking the fault frame, or one raised with inException set, halts
            // the processor instead of nesting further.
            try {
                groupZero(pendingFault);
            } catch (const BusFault&) {
                runState = RunState::kHalted;
            }
        }
        inException = false;
    }
    return static_cast<int>(cycles - start);
}

}  // namespace detail

Cpu::Cpu(Bus& bus) : core_(std::make_unique<detail::Core>(bus)) {}

// Defined here because destroying the owned Core needs its complete type.
Cpu::~Cpu() = default;

void Cpu::reset() {
    detail::Core& core = *core_;
    core.sr = 0x2700;
    core.runState = RunState::kRunning;
    core.tracePending = false;
    core.nmiPending = false;
    core.inException = true;
    try {
        // The stack pointer comes from address 0 and the start address from 4. With no fault this
        // costs 26 clocks: six word reads and the two idle clocks of jumpWithGap.
        core.a[7] = core.read(0, detail::kLong, FunctionCode::kSupervisorProgram);
        const std::uint32_t pc = core.read(4, detail::kLong, FunctionCode::kSupervisorProgram);
        core.jumpWithGap(pc);
    } catch (const detail::BusFault&) {
        core.runState = RunState::kHalted;
    }
    core.inException = false;
}

CpuState Cpu::state() const {
    const detail::Core& core = *core_;
    CpuState state;
    for (int i = 0; i < 8; ++i) state.d[i] = core.d[i];
    for (int i = 0; i < 7; ++i) state.a[i] = core.a[i];
    const bool supervisor = (core.sr & kFlagS) != 0;
    // a[7] belongs to the current mode, so the S bit decides which of the two stack pointers it is
    // reported as.
    state.usp = supervisor ? core.inactiveSp : core.a[7];
    state.ssp = supervisor ? core.a[7] : core.inactiveSp;
    state.sr = core.sr;
    state.pc = core.pc;
    state.prefetch = {core.ir, core.irc};
    return state;
}

void Cpu::setState(const CpuState& state) {
    detail::Core& core = *core_;
    for (int i = 0; i < 8; ++i) core.d[i] = state.d[i];
    for (int i = 0; i < 7; ++i) core.a[i] = state.a[i];
    // sr is set first, as its S bit picks the stack pointer that goes into a[7]. The clock count
    // and the interrupt inputs keep their values.
    core.sr = state.sr & kSrMask;
    const bool supervisor = (core.sr & kFlagS) != 0;
    core.a[7] = supervisor ? state.ssp : state.usp;
    core.inactiveSp = supervisor ? state.usp : state.ssp;
    core.pc = state.pc;
    core.ir = state.prefetch[0];
    core.irc = state.prefetch[1];
    core.runState = RunState::kRunning;
    core.tracePending = false;
}

int Cpu::step() {
    return core_->step();
}

// Stops at the first step boundary at or past the span, so the returned count can exceed the
// request.
std::uint64_t Cpu::run(std::uint64_t cycles) {
    detail::Core& core = *core_;
    const std::uint64_t start = core.cycles;
    while (core.cycles - start < cycles) {
        // A halted processor, or a stopped one that no interrupt wakes, only
        // spends 4 clocks a step until the span is used: counted in one go,
        // to the same cycle as step by step (nothing here changes the
        // interrupt level).
        const bool wakes = core.nmiPending || core.irqLevel > ((core.sr >> 8) & 7);
        if (core.runState == RunState::kHalted || (core.runState == RunState::kStopped && !wakes)) {
            // Rounds up to whole steps: with 9 clocks left, (9 + 3) / 4 = 3 steps, or 12 clocks.
            const std::uint64_t steps = (cycles - (core.cycles - start) + 3) / 4;
            core.lastException = {};
            core.cycles += 4 * steps;
            break;
        }
        core.step();
    }
    return core.cycles - start;
}

std::uint64_t Cpu::cycles() const {
    return core_->cycles;
}

RunState Cpu::runState() const {
    return core_->runState;
}

void Cpu::setInterruptLevel(int level) {
    detail::Core& core = *core_;
    level &= 7;
    // Level 7 cannot be masked and is taken on its rising edge.
    if (level == 7 && core.lastIrqLevel != 7) core.nmiPending = true;
    // Remembering the level makes a held 7 count once; it must drop below 7 before it can latch
    // again.
    core.lastIrqLevel = level;
    // Level 7 is stored as 0 because nmiPending alone requests it; otherwise step() would take it
    // again and again while it is held.
    core.irqLevel = level == 7 ? 0 : level;
}

ExceptionInfo Cpu::lastException() const {
    return core_->lastException;
}

}  // namespace m68k
