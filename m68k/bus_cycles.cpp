// Bus cycles as the instructions use them: the address check that turns a
// word access at an odd address into an address error, bus errors from the
// bus, the four clocks of each cycle, and the prefetch queue.
#include "core.h"

namespace m68k::detail {

namespace {

// The bus sees 24 address bits, so 0x01000000 reaches it as 0. Only the bus request is masked; a
// fault record keeps the full 32-bit address.
constexpr std::uint32_t kAddressMask = 0x00FFFFFF;

}  // namespace

// Leaves the faulting access for the step loop, which takes the exception.
[[noreturn]] static void fault(Core& core, int vector, std::uint32_t address, bool write, FunctionCode fc) {
    // BusFault carries no data, so the record must be filled before the throw.
    core.pendingFault = {vector, address, write, fc};
    throw BusFault{};
}

// Used by word accesses only, and before the bus is called: an odd address never reaches the
// device.
static void checkAlignment(Core& core, std::uint32_t address, bool write, FunctionCode fc) {
    if (address & 1) {
        // The cycle runs without address strobe: it still takes its four clocks.
        core.idle(4);
        fault(core, 3, address, write, fc);
    }
}

// Callers add the four clocks first, so a cycle that ends in a bus error is still counted.
static void checkBus(Core& core, BusResult result, std::uint32_t address, bool write, FunctionCode fc) {
    if (result == BusResult::kBusError) fault(core, 2, address, write, fc);
}

std::uint16_t Core::readWord(std::uint32_t address, FunctionCode fc) {
    checkAlignment(*this, address, false, fc);
    std::uint16_t value = 0;
    // The bus is handed the clock count at the start of the cycle; the four clocks are added after
    // it returns.
    const BusResult result = bus->readWord({address & kAddressMask, fc, cycles}, value);
    cycles += 4;
    checkBus(*this, result, address, false, fc);
    return value;
}

// Bytes may sit at odd addresses, so there is no alignment check.
std::uint8_t Core::readByte(std::uint32_t address, FunctionCode fc) {
    std::uint8_t value = 0;
    const BusResult result = bus->readByte({address & kAddressMask, fc, cycles}, value);
    cycles += 4;
    checkBus(*this, result, address, false, fc);
    return value;
}

void Core::writeWord(std::uint32_t address, FunctionCode fc, std::uint16_t value) {
    checkAlignment(*this, address, true, fc);
    const BusResult result = bus->writeWord({address & kAddressMask, fc, cycles}, value);
    cycles += 4;
    checkBus(*this, result, address, true, fc);
}

void Core::writeByte(std::uint32_t address, FunctionCode fc, std::uint8_t value) {
    const BusResult result = bus->writeByte({address & kAddressMask, fc, cycles}, value);
    cycles += 4;
    checkBus(*this, result, address, true, fc);
}

std::uint32_t Core::read(std::uint32_t address, int size, FunctionCode fc) {
    if (size == kByte) return readByte(address, fc);
    if (size == kWord) return readWord(address, fc);
    // The high word is read in a statement of its own, because C++ does not fix the order in which
    // the operands of | are evaluated. An odd long address faults on this first word.
    const std::uint32_t high = readWord(address, fc);
    return (high << 16) | readWord(address + 2, fc);
}

void Core::write(std::uint32_t address, int size, std::uint32_t value) {
    const FunctionCode fc = dataSpace();
    if (size == kByte) {
        writeByte(address, fc, static_cast<std::uint8_t>(value));
    } else if (size == kWord) {
        writeWord(address, fc, static_cast<std::uint16_t>(value));
    } else {
        // High word first. If the second write faults, the first has already reached the bus.
        writeWord(address, fc, static_cast<std::uint16_t>(value >> 16));
        writeWord(address + 2, fc, static_cast<std::uint16_t>(value));
    }
}

void Core::writeLongDescending(std::uint32_t address, std::uint32_t value) {
    const FunctionCode fc = dataSpace();
    // The low word goes out first, so an odd address is reported as address + 2.
    writeWord(address + 2, fc, static_cast<std::uint16_t>(value));
    writeWord(address, fc, static_cast<std::uint16_t>(value >> 16));
}

// With an instruction at 0x1000, ir holds that word, irc the one at 0x1002, and pc is 0x1004. This
// call returns the word from 0x1002, loads irc from 0x1004 and leaves pc at 0x1006.
std::uint16_t Core::nextWord() {
    const std::uint16_t word = irc;
    irc = readWord(pc, programSpace());
    pc += 2;
    return word;
}

std::uint32_t Core::nextLong() {
    const std::uint32_t high = nextWord();
    return (high << 16) | nextWord();
}

std::uint32_t Core::immediate(int size) {
    // Moved on before the fetches, so a fault during the refill already sees the counter past the
    // operand.
    faultPc += size == kLong ? 4 : 2;
    if (size == kLong) return nextLong();
    // A byte immediate still uses up a whole extension word; its value is the low half.
    return nextWord() & (size == kByte ? 0xFFu : 0xFFFFu);
}

void Core::prefetch() {
    ir = irc;
    irc = readWord(pc, programSpace());
    pc += 2;
}

// Ends with pc four past the target, the distance that step() relies on to find the instruction
// address. pc changes only once both reads have succeeded.
void Core::jump(std::uint32_t target) {
    ir = readWord(target, programSpace());
    irc = readWord(target + 2, programSpace());
    pc = target + 4;
}

void Core::jumpWithGap(std::uint32_t target) {
    ir = readWord(target, programSpace());
    idle(2);
    irc = readWord(target + 2, programSpace());
    pc = target + 4;
}

}  // namespace m68k::detail
