// The machine's clock: the processor runs instruction by instruction; after
// each, the MFP is brought to the same moment, the vertical blank raised on
// time, the interrupt line set, and an exception nobody handles (or a
// halted processor) stops the machine with a message.
#include "atari_st/st_machine.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "machine_state.h"

namespace atari_st {

namespace {

constexpr uint16_t kSupervisorLevel3 = 0x2300;
constexpr uint32_t kIsra = 0xFFFA0F;
constexpr uint32_t kIsrb = 0xFFFA11;
constexpr uint8_t kVectorBase = 0x40;
constexpr uint8_t kSoftwareEndOfInterrupt = 0x08;
constexpr int kVectorVblank = 28;

const char* exceptionKind(int vector) {
    switch (vector) {
        case 2:
            return "bus error";
        case 3:
            return "address error";
        case 4:
            return "illegal instruction";
        case 5:
            return "division by zero";
        case 6:
            return "CHK exception";
        case 7:
            return "TRAPV exception";
        case 8:
            return "privilege violation";
        case 9:
            return "trace exception";
        case 10:
            return "line-A instruction";
        case 11:
            return "line-F instruction";
        case 24:
            return "spurious interrupt";
        default:
            break;
    }
    if (vector >= 25 && vector <= 31) return "interrupt autovector";
    if (vector >= 32 && vector <= 47) return "TRAP instruction";
    if (vector >= 64) return "interrupt";
    return "exception";
}

// The processor at `pc` with its prefetch filled as after a jump there.
void jumpTo(MachineState& m, m68k::CpuState state, uint32_t pc) {
    uint16_t words[2] = {};
    for (int i = 0; i < 2; ++i) {
        m68k::BusCycle cycle{pc + 2u * i, m68k::FunctionCode::kSupervisorProgram, m.cpu.cycles()};
        m.readWord(cycle, words[i]);
    }
    state.prefetch = {words[0], words[1]};
    state.pc = pc + 4;
    m.cpu.setState(state);
}

void stop(MachineState& m, const std::string& message) {
    m.stopped = true;
    m.stopMessage = message;
}

void checkStop(MachineState& m) {
    char text[160];
    if (m.unhandledVector >= 0) {
        const m68k::ExceptionInfo info = m.cpu.lastException();
        const int vector = info.vector >= 0 ? info.vector : m.unhandledVector;
        const bool access = vector == 2 || vector == 3;
        std::snprintf(text, sizeof text, "%s (vector %d) %s $%06X, not handled by the song",
                      exceptionKind(vector), vector, access ? "accessing" : "at",
                      static_cast<unsigned>(info.address & 0xFFFFFF));
        stop(m, text);
    } else if (m.cpu.runState() == m68k::RunState::kHalted) {
        const m68k::ExceptionInfo info = m.cpu.lastException();
        std::snprintf(
            text, sizeof text, "the processor halted: another fault while taking the %s (vector %d) at $%06X",
            exceptionKind(info.vector), info.vector, static_cast<unsigned>(info.address & 0xFFFFFF));
        stop(m, text);
    }
}

// The MFP and the vertical blank brought to the processor's moment.
void syncDevices(MachineState& m) {
    // In 64 bits while the product fits (the first ten days of machine time):
    // the same figure without a 128-bit division at every instruction.
    constexpr uint64_t kNarrowBelow = std::numeric_limits<uint64_t>::max() / mfp::kClockHz;
    const uint64_t mfpTarget =
        m.now < kNarrowBelow
            ? m.now * mfp::kClockHz / kCpuHz
            : static_cast<uint64_t>(static_cast<unsigned __int128>(m.now) * mfp::kClockHz / kCpuHz);
    if (mfpTarget > m.mfpTicks) {
        m.mfp.advance(mfpTarget - m.mfpTicks);
        m.mfpTicks = mfpTarget;
    }
    while (m.now >= (m.vblCount + 1) * kCpuHz / kVblHz) {
        ++m.vblCount;
        m.vblPending = true;
    }
    m.cpu.setInterruptLevel(m.mfp.interruptRequested() ? 6 : m.vblPending ? 4 : 0);
}

// The first CPU cycle at which something can wake a stopped processor: the
// next vertical blank, the MFP's next timer end, or `until`.
uint64_t nextWake(const MachineState& m, uint64_t until) {
    uint64_t wake = std::min(until, (m.vblCount + 1) * kCpuHz / kVblHz);
    const uint64_t ticks = m.mfp.ticksToNextTimeout();
    if (ticks != mfp::Mfp68901::kNever) {
        const unsigned __int128 tick = static_cast<unsigned __int128>(m.mfpTicks) + ticks;
        const auto cycle = static_cast<uint64_t>((tick * kCpuHz + mfp::kClockHz - 1) / mfp::kClockHz);
        wake = std::min(wake, cycle);
    }
    return wake;
}

void run(MachineState& m, uint64_t until, bool untilReturned) {
    while (m.now < until && !m.stopped && !(untilReturned && m.returned)) {
        syncDevices(m);
        // A processor stopped with no interrupt asked for sleeps to the next
        // event in one go (most of a replay's time is spent so).
        if (m.cpu.runState() == m68k::RunState::kStopped && !m.vblPending && !m.mfp.interruptRequested()) {
            const uint64_t wake = nextWake(m, until);
            if (wake > m.now) m.cpu.run(wake - m.now);
        } else {
            m.cpu.step();
        }
        m.now = m.cpu.cycles();
        checkStop(m);
    }
}

// The nearest rate to `hz` a timer reaches: the finest prescaler whose
// count fits in the data register.
void startTimer(MachineState& m, int timer, uint32_t hz) {
    static constexpr uint32_t kPrescale[8] = {0, 4, 10, 16, 50, 64, 100, 200};
    uint8_t control = 7;
    uint32_t count = 256;
    for (uint8_t value = 1; value < 8; ++value) {
        const uint32_t exact = (mfp::kClockHz + kPrescale[value] * hz / 2) / (kPrescale[value] * hz);
        if (exact >= 1 && exact <= 256) {
            control = value;
            count = exact;
            break;
        }
    }
    const uint8_t data = static_cast<uint8_t>(count & 0xFF);
    if (timer < 2) {
        m.mfp.write(mfp::kTacr + timer, 0);
        m.mfp.write(mfp::kTadr + timer, data);
        m.mfp.write(mfp::kTacr + timer, control);
    } else {
        const uint8_t both = m.mfp.read(mfp::kTcdcr);
        const bool timerC = timer == 2;
        m.mfp.write(mfp::kTcdcr, timerC ? both & 0x07 : both & 0x70);
        m.mfp.write(mfp::kTcdr + timer - 2, data);
        m.mfp.write(mfp::kTcdcr, timerC ? (both & 0x07) | control << 4 : (both & 0x70) | control);
    }
}

}  // namespace

MachineState::MachineState() : ram(kRamBytes, 0) {
    buildStandIn(*this);
    // As the operating system leaves it: the MFP's vectors from $40 with
    // software end of interrupt, the processor waiting in supervisor mode.
    mfp.write(mfp::kVr, kVectorBase | kSoftwareEndOfInterrupt);
    cpu.reset();
    m68k::CpuState state;
    state.sr = kSupervisorLevel3;
    state.ssp = kSupervisorStack;
    state.usp = kUserStack;
    jumpTo(*this, state, kStandInBase + kRomIdle);
    now = cpu.cycles();
}

Machine::Machine() : state_(std::make_unique<MachineState>()) {}
Machine::~Machine() = default;

bool Machine::load(uint32_t address, const uint8_t* bytes, size_t size) {
    if (address > kRamBytes || size > kRamBytes - address) return false;
    std::copy(bytes, bytes + size, state_->ram.begin() + address);
    return true;
}

uint8_t Machine::peek(uint32_t address) const {
    return address < kRamBytes ? state_->ram[address] : 0;
}

CallResult Machine::call(uint32_t address, uint32_t d0, uint64_t budget) {
    MachineState& m = *state_;
    if ((address & 1) != 0 || address >= kRamBytes) return CallResult::NotInRam;
    if (m.stopped) return CallResult::Stopped;
    m68k::CpuState state = m.cpu.state();
    state.sr = kSupervisorLevel3;
    state.ssp = kSupervisorStack;
    state.usp = kUserStack;
    state.d[0] = d0;
    state.a[0] = address;
    jumpTo(m, state, kStandInBase + kRomCaller);
    m.returned = false;
    run(m, m.now + budget, true);
    if (m.stopped) return CallResult::Stopped;
    return m.returned ? CallResult::Returned : CallResult::OutOfBudget;
}

void Machine::setTick(TickSource source, uint32_t hz, uint32_t address) {
    MachineState& m = *state_;
    if (source == TickSource::VerticalBlank) {
        setTickRoutine(m, address, 0, 0);
        setVector(m, kVectorVblank, kStandInBase + kRomTick);
        return;
    }
    static constexpr int kChannel[4] = {mfp::kChannelTimerA, mfp::kChannelTimerB, mfp::kChannelTimerC,
                                        mfp::kChannelTimerD};
    const int timer = static_cast<int>(source) - static_cast<int>(TickSource::TimerA);
    const int channel = kChannel[timer];
    setTickRoutine(m, address, channel >= 8 ? kIsra : kIsrb, channel & 7);
    setVector(m, (m.mfp.read(mfp::kVr) & 0xF0) + channel, kStandInBase + kRomTick);
    startTimer(m, timer, hz == 0 ? kVblHz : hz);
    enableMfpChannel(m, channel, true);
}

void Machine::stopTick() {
    MachineState& m = *state_;
    const uint32_t caller = kStandInBase + kRomTick;
    if (m.ramLong(static_cast<uint32_t>(kVectorVblank) * 4) == caller)
        setVector(m, kVectorVblank, kStandInBase + kRomReturn);
    const int base = m.mfp.read(mfp::kVr) & 0xF0;
    for (int channel : {mfp::kChannelTimerA, mfp::kChannelTimerB, mfp::kChannelTimerC, mfp::kChannelTimerD}) {
        if (m.ramLong(static_cast<uint32_t>(base + channel) * 4) == caller)
            enableMfpChannel(m, channel, false);
    }
}

void Machine::runUntil(uint64_t cycle) {
    MachineState& m = *state_;
    run(m, cycle, false);
    if (m.stopped && m.now < cycle) m.now = cycle;
}

uint64_t Machine::cycle() const {
    return state_->now;
}

std::vector<ChipWrite> Machine::takeChipWrites() {
    std::vector<ChipWrite> taken;
    taken.swap(state_->writes);
    return taken;
}

uint8_t Machine::chipRegister(int reg) const {
    return reg >= 0 && reg < 16 ? state_->chip[reg] : 0xFF;
}

bool Machine::stopped() const {
    return state_->stopped;
}

const std::string& Machine::stopMessage() const {
    return state_->stopMessage;
}

bool Machine::needsSte() const {
    return state_->needsSte;
}

}  // namespace atari_st
