// Fuzz target for the emulated Atari ST running untrusted code: the bytes
// are a replay loaded at $10000, called as init and then as the vertical
// blank's routine. Whatever they do, the machine runs no further than it
// is told (within one instruction) and never leaves its memory.
#include <cstdint>

#include "atari_st/st_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr uint32_t kLoad = 0x10000;
    constexpr uint64_t kBudget = 100000;
    constexpr uint64_t kLongestInstruction = 200;
    if (size > 65536) return 0;
    atari_st::Machine machine;
    if (!machine.load(kLoad, data, size)) __builtin_trap();
    const uint64_t start = machine.cycle();
    const atari_st::CallResult result = machine.call(kLoad, 1, kBudget);
    if (machine.cycle() > start + kBudget + kLongestInstruction) __builtin_trap();
    if ((result == atari_st::CallResult::Stopped) != machine.stopped()) __builtin_trap();
    if (machine.stopped() && machine.stopMessage().empty()) __builtin_trap();
    machine.setTick(atari_st::TickSource::VerticalBlank, 50, kLoad);
    const uint64_t until = machine.cycle() + 4 * kBudget;
    machine.runUntil(until);
    if (machine.cycle() < until || machine.cycle() > until + kLongestInstruction) __builtin_trap();
    for (const atari_st::ChipWrite& write : machine.takeChipWrites())
        if (write.reg > 15 || write.cycle > machine.cycle()) __builtin_trap();
    return 0;
}
