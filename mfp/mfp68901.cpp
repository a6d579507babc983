// The MC68901's registers, timers and interrupt channels.
#include "mfp/mfp68901.h"

namespace mfp {

namespace {

// Indexed by the low three control bits. Entry 0 is a placeholder for the stopped mode and must
// not reach a division; modeOf hands out a zero prescale only with modes that stepTimer leaves
// before dividing.
constexpr std::uint32_t kPrescale[8] = {0, 4, 10, 16, 50, 64, 100, 200};
constexpr int kTimerChannel[4] = {kChannelTimerA, kChannelTimerB, kChannelTimerC, kChannelTimerD};
// The channel of each general-purpose line.
constexpr int kGpipChannel[8] = {0, 1, 2, 3, 6, 7, 14, 15};
// The active-edge bit of the timer inputs: TAI shares GPIP 4's, TBI GPIP 3's.
constexpr int kTimerInputEdgeBit[2] = {4, 3};

enum class Mode { kStopped, kDelay, kEvent, kPulseWidth };

struct TimerMode {
    Mode mode;
    std::uint32_t prescale;
};

// Timers C and D have three control bits and can only stop or run in delay mode. A and B have
// four: 1-7 is delay, 8 is event counting, 9-15 is pulse width with the same prescales again.
// Control 11 on timer A gives pulse width with kPrescale[3], a prescale of 16.
TimerMode modeOf(int timer, std::uint8_t control) {
    if (timer >= 2) {
        const int value = control & 7;
        return value == 0 ? TimerMode{Mode::kStopped, 0} : TimerMode{Mode::kDelay, kPrescale[value]};
    }
    const int value = control & 15;
    if (value == 0) return {Mode::kStopped, 0};
    if (value < 8) return {Mode::kDelay, kPrescale[value]};
    if (value == 8) return {Mode::kEvent, 0};
    return {Mode::kPulseWidth, kPrescale[value - 8]};
}

std::uint16_t reloadOf(const TimerState& t) {
    return t.data == 0 ? 256 : t.data;
}

// Gives -1 for an empty word, so that in interruptRequested even channel 0 ranks above "nothing in
// service".
int highestBit(std::uint16_t bits) {
    int bit = -1;
    for (int i = 0; i < 16; ++i) {
        if (bits & (1u << i)) bit = i;
    }
    return bit;
}

// Replaces one half of a channel register pair. With 0xFFFF as the word it builds an AND mask that
// spares the other half: value 0xDF in the high half gives 0xDFFF, which clears channel 13 alone.
std::uint16_t withByte(std::uint16_t word, bool high, std::uint8_t value) {
    return high ? static_cast<std::uint16_t>((word & 0x00FF) | (value << 8))
                : static_cast<std::uint16_t>((word & 0xFF00) | value);
}

std::uint8_t byteOf(std::uint16_t word, bool high) {
    return static_cast<std::uint8_t>(high ? word >> 8 : word);
}

}  // namespace

// The input levels are driven from outside the chip, so they survive the reset. Losing them would
// make the next setGpipInput or setTimerInput see an edge that never happened, or miss a real one.
void Mfp68901::reset() {
    std::array<bool, 4> inputs{};
    for (int i = 0; i < 4; ++i)
        inputs[static_cast<std::size_t>(i)] = state_.timers[static_cast<std::size_t>(i)].input;
    const std::uint8_t gpipInput = state_.gpipInput;
    state_ = MfpState{};
    state_.gpipInput = gpipInput;
    for (int i = 0; i < 4; ++i)
        state_.timers[static_cast<std::size_t>(i)].input = inputs[static_cast<std::size_t>(i)];
}

std::uint8_t Mfp68901::read(int reg) const {
    const MfpState& s = state_;
    switch (reg) {
        case kGpip:
            // Each bit comes from the output latch where its direction bit is 1 and from the
            // outside line where it is 0.
            return static_cast<std::uint8_t>((s.gpipInput & ~s.ddr) | (s.gpipOutput & s.ddr));
        case kAer:
            return s.aer;
        case kDdr:
            return s.ddr;
        case kIera:
        case kIerb:
            return byteOf(s.enable, reg == kIera);
        case kIpra:
        case kIprb:
            return byteOf(s.pending, reg == kIpra);
        case kIsra:
        case kIsrb:
            return byteOf(s.inService, reg == kIsra);
        case kImra:
        case kImrb:
            return byteOf(s.mask, reg == kImra);
        case kVr:
            return s.vector;
        case kTacr:
            return s.timers[0].control;
        case kTbcr:
            return s.timers[1].control;
        case kTcdcr:
            return static_cast<std::uint8_t>((s.timers[2].control << 4) | s.timers[3].control);
        // A counter of 256 reads as 0 once cut to a byte, matching the data value 0 that loads it.
        case kTadr:
        case kTbdr:
        case kTcdr:
        case kTddr:
            // The data registers read the main counter as it counts.
            return static_cast<std::uint8_t>(s.timers[static_cast<std::size_t>(reg - kTadr)].counter);
        default:
            if (reg >= kScr && reg < kRegisterCount) return s.usart[static_cast<std::size_t>(reg - kScr)];
            return 0xFF;
    }
}

void Mfp68901::write(int reg, std::uint8_t value) {
    MfpState& s = state_;
    switch (reg) {
        case kGpip:
            s.gpipOutput = value;
            return;
        case kAer:
            s.aer = value;
            return;
        case kDdr:
            s.ddr = value;
            return;
        case kIera:
        case kIerb:
            // Disabling a channel drops its pending request.
            s.enable = withByte(s.enable, reg == kIera, value);
            s.pending &= s.enable;
            return;
        case kIpra:
        case kIprb:
            // Zeros clear pending bits; ones leave them.
            s.pending &= withByte(0xFFFF, reg == kIpra, value);
            return;
        case kIsra:
        case kIsrb:
            s.inService &= withByte(0xFFFF, reg == kIsra, value);
            // This is how software ends an interrupt: a zero in the channel's bit takes it out of
            // service, and lower channels can request again.
            return;
        case kImra:
        case kImrb:
            s.mask = withByte(s.mask, reg == kImra, value);
            return;
        case kVr:
            s.vector = value;
            // Back to automatic end of interrupt: nothing stays in service.
            if (!(value & 0x08)) s.inService = 0;
            return;
        case kTacr:
            writeControl(0, value & 15);
            return;
        case kTbcr:
            writeControl(1, value & 15);
            return;
        case kTcdcr:
            // Both timers are written even when only one nibble changed. The early return in
            // writeControl keeps the unchanged timer's prescaler from being restarted.
            writeControl(2, (value >> 4) & 7);
            writeControl(3, value & 7);
            return;
        case kTadr:
        case kTbdr:
        case kTcdr:
        case kTddr:
            writeData(reg - kTadr, value);
            return;
        default:
            if (reg >= kScr && reg < kRegisterCount) s.usart[static_cast<std::size_t>(reg - kScr)] = value;
            return;
    }
}

void Mfp68901::writeControl(int timer, std::uint8_t value) {
    TimerState& t = state_.timers[static_cast<std::size_t>(timer)];
    if (t.control == value) return;
    // A new mode or prescale starts the prescaler from its beginning; a
    // stopped timer keeps its count.
    t.control = value;
    t.prescalerPosition = 0;
}

void Mfp68901::writeData(int timer, std::uint8_t value) {
    TimerState& t = state_.timers[static_cast<std::size_t>(timer)];
    t.data = value;
    // A stopped timer loads its counter at once; a running one at its next end.
    if (modeOf(timer, t.control).mode == Mode::kStopped) t.counter = reloadOf(t);
}

// A request on a disabled channel is lost, not postponed. The mask is not consulted here, so a
// masked channel still shows as pending and requests as soon as it is unmasked.
void Mfp68901::raise(int channel) {
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << channel);
    if (state_.enable & bit) state_.pending |= bit;
}

void Mfp68901::timeout(int timer) {
    TimerState& t = state_.timers[static_cast<std::size_t>(timer)];
    ++t.timeouts;
    raise(kTimerChannel[timer]);
}

// With prescale 4, position 0, counter 2 and data 3, 35 ticks make 8 steps with 3 ticks left over.
// Two steps reach the first end and the other six make two more, so timeouts grows by 3 and the
// counter is back at 3.
void Mfp68901::stepTimer(int timer, std::uint64_t ticks) {
    TimerState& t = state_.timers[static_cast<std::size_t>(timer)];
    const TimerMode m = modeOf(timer, t.control);
    const bool counting = m.mode == Mode::kDelay || (m.mode == Mode::kPulseWidth && t.input);
    if (!counting) return;
    // The remainder carries over, so many short advances count the same as one long one.
    const std::uint64_t position = t.prescalerPosition + ticks;
    std::uint64_t steps = position / m.prescale;
    t.prescalerPosition = static_cast<std::uint32_t>(position % m.prescale);
    // The comparison is strict because reaching zero is already an end; the stored counter stays
    // within 1-256.
    if (steps < t.counter) {
        t.counter = static_cast<std::uint16_t>(t.counter - steps);
        return;
    }
    // One or more ends: the counter reloads each time and the channel is
    // raised (several ends within one advance make one request).
    steps -= t.counter;
    const std::uint16_t reload = reloadOf(t);
    const std::uint64_t ends = 1 + steps / reload;
    t.counter = static_cast<std::uint16_t>(reload - steps % reload);
    // timeout() counts the last end itself.
    t.timeouts += ends - 1;
    timeout(timer);
}

void Mfp68901::advance(std::uint64_t ticks) {
    for (int timer = 0; timer < 4; ++timer) stepTimer(timer, ticks);
}

// A pulse-width timer counts here too while its input is high. Event counting is left out, since
// its end depends on edges and not on the clock.
std::uint64_t Mfp68901::ticksToNextTimeout() const {
    std::uint64_t nearest = kNever;
    for (int timer = 0; timer < 4; ++timer) {
        const TimerState& t = state_.timers[static_cast<std::size_t>(timer)];
        const TimerMode m = modeOf(timer, t.control);
        if (m.mode != Mode::kDelay && !(m.mode == Mode::kPulseWidth && t.input)) continue;
        // The step in progress needs only the rest of its prescale. Counter 3, prescale 10 and
        // position 4 give 2 * 10 + 6 = 26 ticks, and advancing by exactly that many ends the
        // timer.
        const std::uint64_t ticks =
            (t.counter - 1u) * std::uint64_t{m.prescale} + (m.prescale - t.prescalerPosition);
        if (ticks < nearest) nearest = ticks;
    }
    return nearest;
}

// The mask applies to pending channels only: a channel in service blocks its own level and those
// below it even when masked.
bool Mfp68901::interruptRequested() const {
    const int requesting = highestBit(state_.pending & state_.mask);
    return requesting >= 0 && requesting > highestBit(state_.inService);
}

int Mfp68901::acknowledge() {
    if (!interruptRequested()) return -1;
    const int channel = highestBit(state_.pending & state_.mask);
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << channel);
    state_.pending &= static_cast<std::uint16_t>(~bit);
    // Software end of interrupt: the channel stays in service until cleared.
    if (state_.vector & 0x08) state_.inService |= bit;
    // The channel number replaces the low four bits: vector 0x48 and channel 13 give 0x4D.
    return (state_.vector & 0xF0) | channel;
}

void Mfp68901::setGpipInput(int bit, bool level) {
    if (bit < 0 || bit > 7) return;
    const std::uint8_t mask = static_cast<std::uint8_t>(1u << bit);
    const bool was = (state_.gpipInput & mask) != 0;
    state_.gpipInput =
        static_cast<std::uint8_t>(level ? (state_.gpipInput | mask) : (state_.gpipInput & ~mask));
    // The level is stored first, so a line set as output still tracks the outside but raises
    // nothing.
    if (was == level || (state_.ddr & mask)) return;
    // The edge the active-edge register asks for: rising when its bit is set.
    const bool rising = (state_.aer & mask) != 0;
    if (level == rising) raise(kGpipChannel[bit]);
}

// Advance the timers up to the moment of the change before calling this: stepTimer applies the
// current level to the whole span it is given.
void Mfp68901::setTimerInput(Timer timer, bool level) {
    const int index = static_cast<int>(timer);
    TimerState& t = state_.timers[static_cast<std::size_t>(index)];
    const bool was = t.input;
    t.input = level;
    // Timers C and D only keep the level; kTimerInputEdgeBit has no entry for them.
    if (index >= 2 || was == level) return;
    if (modeOf(index, t.control).mode != Mode::kEvent) return;
    const bool rising = (state_.aer & (1u << kTimerInputEdgeBit[index])) != 0;
    if (level != rising) return;
    // Event counting: each active edge counts one down.
    if (--t.counter == 0) {
        t.counter = reloadOf(t);
        timeout(index);
    }
}

}  // namespace mfp
