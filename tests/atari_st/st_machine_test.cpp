// The Atari ST machine against replays that misbehave or probe it
// (tests/data/sndh/src/hostile.s): each ends as a player must, within the
// cycles it was given, and the chip's ports answer as the ST's do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "atari_st/st_machine.h"
#include "tests/atari_st/sndh_fixture.h"

namespace {

using atari_st::CallResult;
using atari_st::Machine;

constexpr uint32_t kLoad = 0x10000;
constexpr uint64_t kBudget = 200000;

struct HostileCase {
    int subtune;
    CallResult result;
    const char* kind;  // the start of the stop message, "" when it returns
    long accessed;     // the address the message names; -1: inside the program
};

// The address after the message's '$'.
long namedAddress(const std::string& message) {
    const size_t dollar = message.find('$');
    return dollar == std::string::npos ? -2 : std::strtol(message.c_str() + dollar + 1, nullptr, 16);
}

class HostileSong : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileSong, EndsAsAPlayerMust) {
    const HostileCase c = GetParam();
    const SndhSong song = readSndhFixture("hostile.sndh");
    Machine machine;
    ASSERT_TRUE(machine.load(kLoad, song.program.data(), song.program.size()));
    const uint64_t start = machine.cycle();
    EXPECT_EQ(machine.call(kLoad + song.initAt, static_cast<uint32_t>(c.subtune), kBudget), c.result);
    // Never past its budget by more than one instruction.
    EXPECT_LE(machine.cycle() - start, kBudget + 200);
    if (c.result == CallResult::Stopped) {
        EXPECT_TRUE(machine.stopped());
        EXPECT_EQ(machine.stopMessage().rfind(c.kind, 0), 0u) << machine.stopMessage();
        const long address = namedAddress(machine.stopMessage());
        if (c.accessed >= 0) {
            EXPECT_EQ(address, c.accessed) << machine.stopMessage();
        } else {
            EXPECT_GE(address, static_cast<long>(kLoad)) << machine.stopMessage();
            EXPECT_LT(address, static_cast<long>(kLoad + song.program.size())) << machine.stopMessage();
        }
        // A stopped machine only counts the time it is asked to run.
        machine.runUntil(machine.cycle() + 1000000);
        EXPECT_TRUE(machine.stopped());
    } else {
        EXPECT_FALSE(machine.stopped()) << machine.stopMessage();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileSong,
    ::testing::Values(HostileCase{1, CallResult::OutOfBudget, "", 0},
                      HostileCase{2, CallResult::Stopped, "illegal instruction (vector 4) at", -1},
                      HostileCase{3, CallResult::Stopped, "bus error (vector 2) accessing", 0x70},
                      HostileCase{4, CallResult::Stopped, "address error (vector 3) accessing", -1},
                      HostileCase{5, CallResult::Stopped,
                                  "the processor halted: another fault while taking the illegal", -1},
                      HostileCase{6, CallResult::Returned, "", 0},
                      HostileCase{7, CallResult::Stopped, "bus error (vector 2) accessing", 0xFF8A00},
                      HostileCase{8, CallResult::Returned, "", 0}));

TEST(StMachine, SaysOnceThatTheSongNeedsAnSte) {
    const SndhSong song = readSndhFixture("hostile.sndh");
    Machine machine;
    ASSERT_TRUE(machine.load(kLoad, song.program.data(), song.program.size()));
    EXPECT_FALSE(machine.needsSte());
    ASSERT_EQ(machine.call(kLoad + song.initAt, 6, kBudget), CallResult::Returned);
    EXPECT_TRUE(machine.needsSte());
}

// MOVEP.L to a mirror of the chip's ports selects and writes twice; a
// register reads back through the select port at its width.
TEST(StMachine, ChipPortsRepeatEveryFourBytesAndReadBack) {
    const SndhSong song = readSndhFixture("hostile.sndh");
    Machine machine;
    ASSERT_TRUE(machine.load(kLoad, song.program.data(), song.program.size()));
    ASSERT_EQ(machine.call(kLoad + song.initAt, 8, kBudget), CallResult::Returned);
    const std::vector<atari_st::ChipWrite> writes = machine.takeChipWrites();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].reg, 7);
    EXPECT_EQ(writes[0].value, 0x3F);
    EXPECT_EQ(writes[1].reg, 8);
    EXPECT_EQ(writes[1].value, 0x0F);
    EXPECT_EQ(writes[2].reg, 1);
    EXPECT_EQ(writes[2].value, 0xFF);
    EXPECT_LT(writes[0].cycle, writes[1].cycle);
    EXPECT_EQ(machine.peek(0x600), 0x0F);  // R1 holds 4 bits
    EXPECT_EQ(machine.chipRegister(7), 0x3F);
    EXPECT_TRUE(machine.takeChipWrites().empty());
}

// An init that never returns is left running, and the machine still runs
// only as far as it is told.
TEST(StMachine, RunsOnlyAsFarAsItIsTold) {
    const SndhSong song = readSndhFixture("hostile.sndh");
    Machine machine;
    ASSERT_TRUE(machine.load(kLoad, song.program.data(), song.program.size()));
    ASSERT_EQ(machine.call(kLoad + song.initAt, 1, kBudget), CallResult::OutOfBudget);
    const uint64_t target = machine.cycle() + atari_st::kCpuHz;
    machine.runUntil(target);
    EXPECT_GE(machine.cycle(), target);
    EXPECT_LT(machine.cycle(), target + 200);
}

struct OsCallCase {
    int subtune;
    uint8_t result;  // what the replay left at $600
};

class OsCall : public ::testing::TestWithParam<OsCallCase> {};

// tests/data/sndh/src/os-calls.s: each call returns to its caller, in the
// mode and on the stack the call promises.
TEST_P(OsCall, IsAnsweredByTheStandIn) {
    const OsCallCase c = GetParam();
    const SndhSong song = readSndhFixture("os-calls.sndh");
    Machine machine;
    ASSERT_TRUE(machine.load(kLoad, song.program.data(), song.program.size()));
    EXPECT_EQ(machine.call(kLoad + song.initAt, static_cast<uint32_t>(c.subtune), kBudget),
              CallResult::Returned)
        << machine.stopMessage();
    EXPECT_EQ(machine.peek(0x600), c.result);
}

INSTANTIATE_TEST_SUITE_P(Calls, OsCall,
                         ::testing::Values(OsCallCase{1, 12},      // Giaccess
                                           OsCallCase{2, 0x5A},    // Super
                                           OsCallCase{3, 0xA5}));  // Supexec

TEST(StMachine, RefusesRoutinesOutsideRam) {
    Machine machine;
    EXPECT_EQ(machine.call(0x10001, 1, kBudget), CallResult::NotInRam);
    EXPECT_EQ(machine.call(atari_st::kRamBytes, 1, kBudget), CallResult::NotInRam);
    const uint8_t byte = 0;
    EXPECT_FALSE(machine.load(atari_st::kRamBytes, &byte, 1));
}

}  // namespace
