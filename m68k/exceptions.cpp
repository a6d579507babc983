// Exception entry: the short frame of traps, interrupts and illegal
// instructions, the long frame of bus and address errors, and the stack.
#include "core.h"

namespace m68k::detail {

namespace {

constexpr FunctionCode kSupervisorData = FunctionCode::kSupervisorData;

}  // namespace

// The stack in use is that of the current mode, since both a[7] and dataSpace() follow the S bit.
void Core::push16(std::uint16_t value) {
    a[7] -= 2;
    writeWord(a[7], dataSpace(), value);
}

void Core::push32(std::uint32_t value) {
    a[7] -= 4;
    writeLongDescending(a[7], value);
}

std::uint16_t Core::pop16() {
    const std::uint16_t value = readWord(a[7], dataSpace());
    a[7] += 2;
    return value;
}

std::uint32_t Core::pop32() {
    const std::uint32_t value = read(a[7], kLong);
    a[7] += 4;
    return value;
}

// Enters supervisor mode with tracing off; returns the status register to stack.
static std::uint16_t enterSupervisor(Core& core) {
    // The old value must be saved first, as it belongs in the frame. When setSr raises S it also
    // swaps stack pointers, so the frame pushes that follow find the supervisor stack in a[7].
    const std::uint16_t old = core.sr;
    core.setSr(static_cast<std::uint16_t>((core.sr | kFlagS) & ~kFlagT));
    return old;
}

// Pushes pc and sr in the order the 68000 writes them: pc low, sr, pc high.
static void pushShortFrame(Core& core, std::uint32_t pushedPc, std::uint16_t oldSr) {
    // The whole frame is reserved before the first write. From 0x1000 with pc 0x00012344, sr lands
    // at 0xFFA, 0x0001 at 0xFFC and 0x2344 at 0xFFE.
    core.a[7] -= 6;
    const std::uint32_t sp = core.a[7];
    core.writeWord(sp + 4, kSupervisorData, static_cast<std::uint16_t>(pushedPc));
    core.writeWord(sp, kSupervisorData, oldSr);
    core.writeWord(sp + 2, kSupervisorData, static_cast<std::uint16_t>(pushedPc >> 16));
}

static void fetchVector(Core& core, int vector) {
    // Vectors are four-byte addresses in a table at address 0, so vector 8 is read from 0x20.
    const std::uint32_t target = core.read(static_cast<std::uint32_t>(vector) * 4, kLong, kSupervisorData);
    core.jumpWithGap(target);
}

// pushedPc is where the handler will return, while lastException records the address of the
// instruction itself; the two can differ. inException stays set from before the first stack write
// until the vector has been followed.
void Core::exception(int vector, std::uint32_t pushedPc, int idleBefore) {
    inException = true;
    lastException = {vector, instructionAddress};
    const std::uint16_t oldSr = enterSupervisor(*this);
    idle(idleBefore);
    pushShortFrame(*this, pushedPc, oldSr);
    fetchVector(*this, vector);
    inException = false;
}

void Core::groupZero(const PendingFault& fault) {
    inException = true;
    lastException = {fault.vector, fault.address};
    const std::uint16_t oldSr = enterSupervisor(*this);
    idle(8);
    a[7] -= 14;
    const std::uint32_t sp = a[7];
    // The upper eleven bits come from ir, bit 4 is set for a read, and the low three bits hold the
    // function code. A user data read under ir 0x3010 gives 0x3011.
    const std::uint16_t status = static_cast<std::uint16_t>((ir & 0xFFE0) | (fault.write ? 0 : 0x10) |
                                                            static_cast<int>(fault.functionCode));
    // Upwards from sp the frame holds status, fault address, ir, sr and pc. The writes go out of
    // address order, and the bus sees that order.
    writeWord(sp + 12, kSupervisorData, static_cast<std::uint16_t>(faultPc));
    writeWord(sp + 8, kSupervisorData, oldSr);
    writeWord(sp + 10, kSupervisorData, static_cast<std::uint16_t>(faultPc >> 16));
    writeWord(sp + 6, kSupervisorData, ir);
    writeWord(sp + 4, kSupervisorData, static_cast<std::uint16_t>(fault.address));
    writeWord(sp, kSupervisorData, status);
    writeWord(sp + 2, kSupervisorData, static_cast<std::uint16_t>(fault.address >> 16));
    fetchVector(*this, fault.vector);
    inException = false;
}

// The stacked address is the instruction's own, so a plain return would run it again.
void Core::illegalInstruction(int vector) {
    exception(vector, instructionAddress, 4);
}

// On false the exception has already been entered and the program counter changed, so the calling
// handler must return at once without further work.
bool Core::requireSupervisor() {
    if (sr & kFlagS) return true;
    illegalInstruction(8);
    return false;
}

void Core::takeInterrupt(int level) {
    // After STOP the next instruction is at pc itself; otherwise it is in ir.
    const std::uint32_t returnAddress = runState == RunState::kStopped ? pc : pc - 4;
    runState = RunState::kRunning;
    inException = true;
    const std::uint16_t oldSr = enterSupervisor(*this);
    // The mask rises only after the old status is saved, so returning restores the former level. S
    // is untouched here, so writing sr directly needs no stack swap.
    sr = static_cast<std::uint16_t>((sr & ~0x0700) | (level << 8));
    idle(6);
    int vector = bus->acknowledgeInterrupt(level, cycles);
    idle(4);
    // Level 4 gives vector 28, read from 0x70.
    if (vector == kAutovector) vector = 24 + level;
    vector &= 0xFF;
    lastException = {vector, returnAddress};
    idle(4);
    pushShortFrame(*this, returnAddress, oldSr);
    fetchVector(*this, vector);
    inException = false;
}

}  // namespace m68k::detail
