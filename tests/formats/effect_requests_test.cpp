// The timer effect requests a frame's registers encode, by format: YM5's
// fixed slots, YM6's named effects, the voice, predivisor and count fields,
// and everything that leaves a slot off.
#include <gtest/gtest.h>

#include <array>

#include "formats/effect_requests.h"

namespace {

struct Case {
    const char* what;
    SongFileFormat format;
    std::array<uint8_t, 16> frame;
    EffectRequest slot0;
    EffectRequest slot1;
};

bool sameRequest(const EffectRequest& a, const EffectRequest& b) {
    if (a.kind != b.kind) return false;
    return a.kind == EffectKind::None ||
           (a.voice == b.voice && a.predivisorCode == b.predivisorCode && a.count == b.count);
}

// Registers: R1 (slot 0 selector), R3 (slot 1), R6 / R8 (predivisor codes
// in bits 7-5), R14 / R15 (counts).
std::array<uint8_t, 16> frameWith(uint8_t r1, uint8_t r3, uint8_t r6, uint8_t r8, uint8_t r14, uint8_t r15) {
    std::array<uint8_t, 16> f{};
    f[1] = r1, f[3] = r3, f[6] = r6, f[8] = r8, f[14] = r14, f[15] = r15;
    return f;
}

constexpr EffectRequest kOff{};

TEST(EffectRequests, FramesByFormat) {
    const Case cases[] = {
        {"YM5 timer voice on A, drum on C",
         SongFileFormat::Ym5,
         frameWith(0x15, 0x3F, 0x25, 0xE3, 100, 9),
         {EffectKind::TimerVoice, 0, 1, 100},
         {EffectKind::DigiDrum, 2, 7, 9}},
        {"YM5 ignores the YM6 kind bits",
         SongFileFormat::Ym5,
         frameWith(0xD0, 0x60, 0x40, 0x60, 1, 2),
         {EffectKind::TimerVoice, 0, 2, 1},
         {EffectKind::DigiDrum, 1, 3, 2}},
        {"YM6 sine on B, sync buzzer on C",
         SongFileFormat::Ym6,
         frameWith(0xA0, 0xF0, 0x80, 0xA0, 77, 255),
         {EffectKind::SineTimerVoice, 1, 4, 77},
         {EffectKind::SyncBuzzer, 2, 5, 255}},
        {"YM6 drum in slot 0, timer voice in slot 1",
         SongFileFormat::Ym6,
         frameWith(0x50, 0x10, 0xE0, 0x20, 3, 4),
         {EffectKind::DigiDrum, 0, 7, 3},
         {EffectKind::TimerVoice, 0, 1, 4}},
        {"voice field 0 names no voice", SongFileFormat::Ym6, frameWith(0x40, 0x80, 0x20, 0x20, 5, 5), kOff,
         kOff},
        {"predivisor code 0 or count 0 stop the timer", SongFileFormat::Ym5,
         frameWith(0x10, 0x10, 0x1F, 0x20, 50, 0), kOff, kOff},
        {"YM3 frames carry no effects", SongFileFormat::Ym3, frameWith(0x15, 0x3F, 0x25, 0xE3, 100, 9), kOff,
         kOff},
        {"YM2 frames carry no effects", SongFileFormat::Ym2, frameWith(0x15, 0x3F, 0x25, 0xE3, 100, 9), kOff,
         kOff},
    };
    for (const Case& c : cases) {
        EffectRequest requests[kEffectSlotCount];
        readEffectRequests(c.frame.data(), c.format, requests);
        EXPECT_TRUE(sameRequest(requests[0], c.slot0)) << c.what << ": slot 0";
        EXPECT_TRUE(sameRequest(requests[1], c.slot1)) << c.what << ": slot 1";
    }
}

// Predivisor x count timer cycles a tick: 200 x 255 is the slowest timer.
TEST(EffectRequests, TimerCycles) {
    EXPECT_EQ(timerCycles({EffectKind::TimerVoice, 0, 1, 1}), 4u);
    EXPECT_EQ(timerCycles({EffectKind::TimerVoice, 0, 4, 77}), 50u * 77);
    EXPECT_EQ(timerCycles({EffectKind::SyncBuzzer, 2, 7, 255}), 51000u);
}

}  // namespace
