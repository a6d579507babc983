// The player's own stand-in for the operating system. Its code lies where
// the system ROM would: a caller that runs a routine and then waits for
// interrupts, the tick's caller, an RTE for interrupts nobody else takes,
// and one stub per vector that stops the song when reached. The calls a
// replay makes through trap #14 (XBIOS) and trap #1 (GEMDOS) enter a few
// instructions that hand the exception frame to the machine through ports
// and take back D0 and the stacks; the machine answers in C++ below.
#include <initializer_list>

#include "machine_state.h"

namespace atari_st {

namespace {

constexpr uint16_t kRte = 0x4E73;
constexpr uint16_t kNop = 0x4E71;
constexpr uint16_t kJsrA0 = 0x4E90;
constexpr int kVectorSpurious = 24;
constexpr int kVectorHblank = 26;
constexpr int kVectorVblank = 28;
constexpr int kVectorGemdos = 33;
constexpr int kVectorXbios = 46;
constexpr uint16_t kFlagS = 0x2000;
constexpr uint32_t kErrorNoFunction = static_cast<uint32_t>(-32);

uint16_t high(uint32_t value) {
    return static_cast<uint16_t>(value >> 16);
}
uint16_t low(uint32_t value) {
    return static_cast<uint16_t>(value);
}

void put(MachineState& m, uint32_t offset, std::initializer_list<uint16_t> words) {
    for (uint16_t word : words) {
        m.rom[offset / 2] = word;
        offset += 2;
    }
}

// Trap #14 and trap #1 alike: the user stack and the frame's address out,
// D0, the stacks and a routine to call (Supexec) back, then RTE.
void putOsEntry(MachineState& m, uint32_t offset, uint32_t framePort) {
    const uint32_t base = kStandInBase;
    put(m, offset,
        {0x4E68,  // move.l usp,a0
         0x23C8,
         high(base + kPortUsp),
         low(base + kPortUsp),  // move.l a0,(usp port)
         0x23CF,
         high(base + framePort),
         low(base + framePort),  // move.l sp,(frame port)
         0x2039,
         high(base + kPortResult),
         low(base + kPortResult),  // move.l (result),d0
         0x2279,
         high(base + kPortNewUsp),
         low(base + kPortNewUsp),  // movea.l (new usp),a1
         0x4E61,                   // move.l a1,usp
         0x2E79,
         high(base + kPortNewSsp),
         low(base + kPortNewSsp),  // movea.l (new ssp),sp
         0x2239,
         high(base + kPortRoutine),
         low(base + kPortRoutine),  // move.l (routine),d1
         0x6704,                    // beq.s the rte
         0x2041,                    // movea.l d1,a0
         kJsrA0,
         kRte});
}

uint32_t& port(MachineState& m, uint32_t offset) {
    return m.ports[(offset - kPortReturned) / 4];
}

// The MFP's register pair (A for channels 8-15, B for 0-7) and bit.
int channelBit(int channel) {
    return channel & 7;
}
int channelRegister(int first, int channel) {
    return channel >= 8 ? first : first + 1;
}

// XBIOS 31: the timer stopped, its data and mode set, its vector pointed at
// the routine and its interrupt enabled.
void xbtimer(MachineState& m, uint32_t args) {
    static constexpr int kChannel[4] = {mfp::kChannelTimerA, mfp::kChannelTimerB, mfp::kChannelTimerC,
                                        mfp::kChannelTimerD};
    const int timer = m.ramWord(args + 2) & 3;
    const uint8_t control = static_cast<uint8_t>(m.ramWord(args + 4));
    const uint8_t data = static_cast<uint8_t>(m.ramWord(args + 6));
    const uint32_t routine = m.ramLong(args + 8);
    enableMfpChannel(m, kChannel[timer], false);
    if (timer < 2) {
        m.mfp.write(mfp::kTacr + timer, 0);
        m.mfp.write(mfp::kTadr + timer, data);
        m.mfp.write(mfp::kTacr + timer, control);
    } else {
        const uint8_t both = m.mfp.read(mfp::kTcdcr);
        const bool timerC = timer == 2;
        m.mfp.write(mfp::kTcdcr, timerC ? both & 0x07 : both & 0x70);
        m.mfp.write(mfp::kTcdr + timer - 2, data);
        const uint8_t mode = control & 7;
        m.mfp.write(mfp::kTcdcr, timerC ? (both & 0x07) | mode << 4 : (both & 0x70) | mode);
    }
    if (routine != 0) setVector(m, (m.mfp.read(mfp::kVr) & 0xF0) + kChannel[timer], routine);
    enableMfpChannel(m, kChannel[timer], true);
}

uint32_t xbios(MachineState& m, uint32_t args, uint64_t cycle) {
    const int function = m.ramWord(args);
    const uint16_t first = m.ramWord(args + 2);
    switch (function) {
        case 26:  // Jdisint
        case 27:  // Jenabint
            enableMfpChannel(m, first & 15, function == 27);
            return 0;
        case 28: {  // Giaccess(data, register): bit 7 of the register asks to write
            const uint16_t reg = m.ramWord(args + 4);
            if ((reg & 0x80) != 0) m.chipWrite(cycle, reg & 15, static_cast<uint8_t>(first));
            return m.chip[reg & 15];
        }
        case 29:  // Offgibit(and mask) and Ongibit(or mask) on port A
            m.chipWrite(cycle, 14, static_cast<uint8_t>(m.chip[14] & first));
            return 0;
        case 30:
            m.chipWrite(cycle, 14, static_cast<uint8_t>(m.chip[14] | first));
            return 0;
        case 31:
            xbtimer(m, args);
            return 0;
        case 38:  // Supexec(routine): called by the stand-in before its RTE
            port(m, kPortRoutine) = m.ramLong(args + 2);
            return 0;
        default:
            return 0;
    }
}

// Moves the 6-byte exception frame to end at `top` and returns its new place.
uint32_t moveFrame(MachineState& m, uint32_t frame, uint32_t top, uint16_t sr) {
    const uint32_t pc = m.ramLong(frame + 2);
    const uint32_t moved = top - 6;
    if (moved + 6 > m.ram.size()) return frame;
    m.ram[moved] = static_cast<uint8_t>(sr >> 8);
    m.ram[moved + 1] = static_cast<uint8_t>(sr);
    m.setRamLong(moved + 2, pc);
    return moved;
}

// GEMDOS 32, Super: 1 asks the mode; from user mode the caller continues
// in supervisor mode on `stack` (its user stack for 0) and gets the old
// supervisor stack; from supervisor mode it returns to user mode on the
// stack it had, the supervisor stack set to `stack`.
uint32_t super(MachineState& m, uint32_t frame, uint32_t args) {
    const uint16_t sr = m.ramWord(frame);
    const uint32_t stack = m.ramLong(args + 2);
    if (stack == 1) return (sr & kFlagS) != 0 ? 0xFFFFFFFFu : 0;
    if ((sr & kFlagS) == 0) {
        const uint32_t top = stack != 0 ? stack : port(m, kPortUsp);
        port(m, kPortNewSsp) = moveFrame(m, frame, top, sr | kFlagS);
        return frame + 6;
    }
    const uint16_t userSr = static_cast<uint16_t>(sr & ~kFlagS);
    port(m, kPortNewUsp) = frame + 6;
    if (stack != 0) {
        port(m, kPortNewSsp) = moveFrame(m, frame, stack, userSr);
    } else if (frame < m.ram.size()) {
        m.ram[frame] = static_cast<uint8_t>(userSr >> 8);
    }
    return 0;
}

}  // namespace

void setVector(MachineState& m, int vector, uint32_t address) {
    m.setRamLong(static_cast<uint32_t>(vector) * 4, address);
}

void enableMfpChannel(MachineState& m, int channel, bool on) {
    for (int first : {static_cast<int>(mfp::kIera), static_cast<int>(mfp::kImra)}) {
        const int reg = channelRegister(first, channel);
        const uint8_t bits = m.mfp.read(reg);
        const uint8_t bit = static_cast<uint8_t>(1u << channelBit(channel));
        m.mfp.write(reg, on ? bits | bit : bits & ~bit);
    }
}

void buildStandIn(MachineState& m) {
    const uint32_t returned = kStandInBase + kPortReturned;
    put(m, kRomCaller, {kJsrA0, 0x33C0, high(returned), low(returned)});  // jsr (a0); move.w d0,(returned)
    put(m, kRomIdle, {0x4E72, 0x2300, 0x60FA});                           // stop #$2300; bra.s the stop
    put(m, kRomReturn, {kRte});
    setTickRoutine(m, kRomReturn, 0, 0);
    putOsEntry(m, kRomXbios, kPortXbios);
    putOsEntry(m, kRomGemdos, kPortGemdos);
    for (uint32_t vector = 0; vector < 256; ++vector)
        put(m, kRomUnhandled + vector * 4, {0x60FE, kNop});  // bra.s to itself, never run past
    // The vectors: every exception stops the song unless the replay takes it.
    setVector(m, 0, kSupervisorStack);
    setVector(m, 1, kStandInBase + kRomIdle);
    for (int vector = 2; vector < 256; ++vector)
        setVector(m, vector, kStandInBase + kRomUnhandled + vector * 4);
    for (int vector : {kVectorSpurious, kVectorHblank, kVectorVblank})
        setVector(m, vector, kStandInBase + kRomReturn);
    setVector(m, kVectorXbios, kStandInBase + kRomXbios);
    setVector(m, kVectorGemdos, kStandInBase + kRomGemdos);
}

void setTickRoutine(MachineState& m, uint32_t routine, uint32_t isrAddress, int isrBit) {
    put(m, kRomTick, {0x48E7, 0xFFFE, 0x4EB9, high(routine), low(routine), 0x4CDF, 0x7FFF});
    if (isrAddress != 0)
        put(m, kRomTick + 14,
            {0x08B9, static_cast<uint16_t>(isrBit), high(isrAddress), low(isrAddress), kRte});
    else
        put(m, kRomTick + 14, {kNop, kNop, kNop, kNop, kRte});
}

void answerOsCall(MachineState& m, uint64_t cycle) {
    const OsCall call = m.pendingCall;
    m.pendingCall = OsCall::None;
    const uint32_t usp = port(m, kPortUsp);
    const uint32_t frame = port(m, call == OsCall::Xbios ? kPortXbios : kPortGemdos);
    // The arguments follow the frame on the supervisor stack when the caller
    // was in supervisor mode, else they are on its user stack.
    const uint32_t args = (m.ramWord(frame) & kFlagS) != 0 ? frame + 6 : usp;
    port(m, kPortNewUsp) = usp;
    port(m, kPortNewSsp) = frame;
    port(m, kPortRoutine) = 0;
    uint32_t result = kErrorNoFunction;
    if (call == OsCall::Xbios) result = xbios(m, args, cycle);
    if (call == OsCall::Gemdos && m.ramWord(args) == 32) result = super(m, frame, args);
    port(m, kPortResult) = result;
}

}  // namespace atari_st
