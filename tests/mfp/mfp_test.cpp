// The MC68901 model: timer periods by prescaler and data, the data register
// as it counts, reloads, stopping, event counting, and the interrupt
// channels' enable, pending, mask and in-service rules with both ends of
// interrupt, priorities, vectors and the general-purpose inputs.
#include <gtest/gtest.h>

#include <cstdint>

#include "mfp/mfp68901.h"

namespace {

using mfp::Mfp68901;

constexpr int kControl[4] = {mfp::kTacr, mfp::kTbcr, mfp::kTcdcr, mfp::kTcdcr};
constexpr int kData[4] = {mfp::kTadr, mfp::kTbdr, mfp::kTcdr, mfp::kTddr};
constexpr int kChannel[4] = {mfp::kChannelTimerA, mfp::kChannelTimerB, mfp::kChannelTimerC,
                             mfp::kChannelTimerD};

void enableAll(Mfp68901& m) {
    for (int reg : {mfp::kIera, mfp::kIerb, mfp::kImra, mfp::kImrb}) m.write(reg, 0xFF);
}

// Starts a timer in delay mode with a prescaler value (1-7) and data.
void startTimer(Mfp68901& m, int timer, int prescaler, std::uint8_t data) {
    m.write(kData[timer], data);
    if (timer == 2) {
        m.write(mfp::kTcdcr, static_cast<std::uint8_t>((m.read(mfp::kTcdcr) & 0x07) | (prescaler << 4)));
    } else if (timer == 3) {
        m.write(mfp::kTcdcr, static_cast<std::uint8_t>((m.read(mfp::kTcdcr) & 0x70) | prescaler));
    } else {
        m.write(kControl[timer], static_cast<std::uint8_t>(prescaler));
    }
}

bool pending(const Mfp68901& m, int channel) {
    return (m.state().pending >> channel) & 1;
}

struct PeriodCase {
    int timer;
    int prescaler;
    std::uint8_t data;
    std::uint64_t ticks;  // the period in MFP clocks
};

class TimerPeriods : public testing::TestWithParam<PeriodCase> {};

// A timer ends exactly every prescale x data clocks, and not one clock sooner.
TEST_P(TimerPeriods, EndEveryPrescaleTimesData) {
    const PeriodCase& c = GetParam();
    Mfp68901 m;
    enableAll(m);
    startTimer(m, c.timer, c.prescaler, c.data);
    EXPECT_EQ(m.ticksToNextTimeout(), c.ticks);
    for (int period = 0; period < 3; ++period) {
        m.advance(c.ticks - 1);
        EXPECT_FALSE(pending(m, kChannel[c.timer])) << "period " << period;
        m.advance(1);
        EXPECT_TRUE(pending(m, kChannel[c.timer])) << "period " << period;
        m.write(kChannel[c.timer] >= 8 ? mfp::kIpra : mfp::kIprb, 0);
    }
    EXPECT_EQ(m.state().timers[static_cast<std::size_t>(c.timer)].timeouts, 3u);
}

INSTANTIATE_TEST_SUITE_P(Prescalers, TimerPeriods,
                         testing::Values(PeriodCase{0, 1, 1, 4}, PeriodCase{0, 2, 7, 70},
                                         PeriodCase{1, 3, 100, 1600}, PeriodCase{1, 4, 3, 150},
                                         PeriodCase{2, 5, 192, 12288}, PeriodCase{2, 6, 2, 200},
                                         PeriodCase{3, 7, 0, 51200}, PeriodCase{3, 1, 255, 1020}));

TEST(MfpTimer, DataRegisterReadsTheCounterAsItCounts) {
    Mfp68901 m;
    startTimer(m, 0, 1, 10);  // one count each 4 clocks
    EXPECT_EQ(m.read(mfp::kTadr), 10);
    m.advance(4 * 3 + 2);
    EXPECT_EQ(m.read(mfp::kTadr), 7);
    m.advance(2 + 4 * 5);
    EXPECT_EQ(m.read(mfp::kTadr), 1);
    m.advance(4);
    EXPECT_EQ(m.read(mfp::kTadr), 10);  // reloaded at its end
}

TEST(MfpTimer, NewDataWhileRunningTakesEffectAtTheNextEnd) {
    Mfp68901 m;
    enableAll(m);
    startTimer(m, 0, 1, 10);
    m.advance(8);
    m.write(mfp::kTadr, 3);
    EXPECT_EQ(m.ticksToNextTimeout(), 32u);  // the running count goes on
    m.advance(32);
    EXPECT_TRUE(pending(m, mfp::kChannelTimerA));
    EXPECT_EQ(m.ticksToNextTimeout(), 12u);  // then the new period
}

TEST(MfpTimer, StoppedTimerHoldsItsCount) {
    Mfp68901 m;
    startTimer(m, 1, 1, 50);
    m.advance(40);
    m.write(mfp::kTbcr, 0);
    m.advance(1000);
    EXPECT_EQ(m.read(mfp::kTbdr), 40);
    EXPECT_EQ(m.ticksToNextTimeout(), Mfp68901::kNever);
    // Data written to a stopped timer loads the counter as well.
    m.write(mfp::kTbdr, 5);
    EXPECT_EQ(m.read(mfp::kTbdr), 5);
}

TEST(MfpTimer, EventCountingCountsTheActiveEdges) {
    Mfp68901 m;
    enableAll(m);
    m.write(mfp::kTbdr, 3);
    m.write(mfp::kTbcr, 8);
    m.write(mfp::kAer, 0x08);  // TBI counts rising edges
    m.advance(100000);         // the clock does not count
    EXPECT_EQ(m.read(mfp::kTbdr), 3);
    for (int edge = 0; edge < 2; ++edge) {
        m.setTimerInput(mfp::Timer::kB, true);
        m.setTimerInput(mfp::Timer::kB, false);
    }
    EXPECT_EQ(m.read(mfp::kTbdr), 1);
    EXPECT_FALSE(pending(m, mfp::kChannelTimerB));
    m.setTimerInput(mfp::Timer::kB, true);
    EXPECT_TRUE(pending(m, mfp::kChannelTimerB));
    EXPECT_EQ(m.read(mfp::kTbdr), 3);
}

TEST(MfpInterrupts, DisabledChannelsNeverPendAndDisablingDropsARequest) {
    Mfp68901 m;
    m.write(mfp::kImra, 0xFF);
    startTimer(m, 0, 1, 1);
    m.advance(4);
    EXPECT_FALSE(pending(m, mfp::kChannelTimerA));
    m.write(mfp::kIera, 0x20);
    m.advance(4);
    EXPECT_TRUE(m.interruptRequested());
    m.write(mfp::kIera, 0);
    EXPECT_FALSE(pending(m, mfp::kChannelTimerA));
    EXPECT_FALSE(m.interruptRequested());
}

TEST(MfpInterrupts, MaskHoldsTheRequestBackButKeepsItPending) {
    Mfp68901 m;
    m.write(mfp::kIerb, 0x20);  // Timer C
    startTimer(m, 2, 1, 1);
    m.advance(4);
    EXPECT_TRUE(pending(m, mfp::kChannelTimerC));
    EXPECT_FALSE(m.interruptRequested());
    EXPECT_EQ(m.acknowledge(), -1);
    m.write(mfp::kImrb, 0x20);
    EXPECT_TRUE(m.interruptRequested());
}

TEST(MfpInterrupts, AcknowledgeGivesTheHighestChannelsVector) {
    Mfp68901 m;
    enableAll(m);
    m.write(mfp::kVr, 0x40);
    startTimer(m, 3, 1, 1);  // D, channel 4
    startTimer(m, 0, 1, 1);  // A, channel 13
    startTimer(m, 1, 1, 1);  // B, channel 8
    m.advance(4);
    EXPECT_EQ(m.acknowledge(), 0x4D);
    EXPECT_EQ(m.acknowledge(), 0x48);
    EXPECT_EQ(m.acknowledge(), 0x44);
    EXPECT_EQ(m.acknowledge(), -1);
    EXPECT_EQ(m.state().inService, 0);  // automatic end of interrupt
}

TEST(MfpInterrupts, SoftwareEndOfInterruptHoldsLowerChannelsUntilCleared) {
    Mfp68901 m;
    enableAll(m);
    m.write(mfp::kVr, 0x48);  // software end of interrupt
    startTimer(m, 1, 1, 1);   // B, channel 8
    m.advance(4);
    EXPECT_EQ(m.acknowledge(), 0x48);
    EXPECT_EQ(m.read(mfp::kIsra), 0x01);
    // A lower channel waits; the same channel waits; a higher one nests.
    startTimer(m, 2, 1, 1);  // C, channel 5
    m.advance(4);
    EXPECT_TRUE(pending(m, mfp::kChannelTimerB));
    EXPECT_FALSE(m.interruptRequested());
    startTimer(m, 0, 1, 1);  // A, channel 13
    m.advance(4);
    EXPECT_EQ(m.acknowledge(), 0x4D);
    EXPECT_EQ(m.read(mfp::kIsra), 0x21);
    // The handlers clear their in-service bits (writing zeros); ones leave bits alone.
    m.write(mfp::kIsra, static_cast<std::uint8_t>(~0x20));
    EXPECT_FALSE(m.interruptRequested());
    m.write(mfp::kIsra, static_cast<std::uint8_t>(~0x01));
    EXPECT_TRUE(m.interruptRequested());
    EXPECT_EQ(m.acknowledge(), 0x48);  // Timer B ended again meanwhile
    EXPECT_EQ(m.read(mfp::kIsra), 0x01);
}

TEST(MfpInterrupts, PendingBitsClearByWritingZeros) {
    Mfp68901 m;
    enableAll(m);
    startTimer(m, 0, 1, 1);
    startTimer(m, 1, 1, 1);
    m.advance(4);
    m.write(mfp::kIpra, static_cast<std::uint8_t>(~0x20));
    EXPECT_FALSE(pending(m, mfp::kChannelTimerA));
    EXPECT_TRUE(pending(m, mfp::kChannelTimerB));
}

TEST(MfpInputs, GeneralPurposeLinesInterruptOnTheirActiveEdge) {
    Mfp68901 m;
    enableAll(m);
    m.setGpipInput(7, true);
    m.setGpipInput(7, false);  // falling edge, the default
    EXPECT_TRUE(pending(m, 15));
    m.write(mfp::kIpra, 0);
    m.write(mfp::kAer, 0x80);  // now rising
    m.setGpipInput(7, true);
    EXPECT_TRUE(pending(m, 15));
    m.write(mfp::kIpra, 0);
    m.setGpipInput(7, false);
    EXPECT_FALSE(pending(m, 15));
    // Lines 4 and 5 are channels 6 and 7.
    m.setGpipInput(4, false);
    EXPECT_TRUE(pending(m, 6));
    EXPECT_EQ(m.read(mfp::kGpip) & 0x90, 0x00);
}

TEST(MfpReset, ClearsRegistersAndStopsTimers) {
    Mfp68901 m;
    enableAll(m);
    startTimer(m, 0, 3, 9);
    m.write(mfp::kVr, 0x48);
    m.reset();
    for (int reg = mfp::kAer; reg <= mfp::kTcdcr; ++reg) EXPECT_EQ(m.read(reg), 0) << reg;
    EXPECT_EQ(m.ticksToNextTimeout(), Mfp68901::kNever);
}

}  // namespace
