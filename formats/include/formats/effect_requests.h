// What a YM5 or YM6 frame asks of its two timer effect slots: which effect,
// on which voice, at which timer rate. The encoding belongs to the file
// formats; every engine that plays the effects reads them through this.
#pragma once

#include <cstdint>

#include "formats/song_record.h"

// The timer of the machine these songs come from: 2,457,600 Hz, divided by
// a predivisor (3-bit code: 0 = off, then 4, 10, 16, 50, 64, 100, 200) and
// a count (0 = off). A timer ticks predivisor x count cycles apart.
inline constexpr uint32_t kTimerClock = 2457600;
inline constexpr uint32_t kTimerPredivisors[8] = {0, 4, 10, 16, 50, 64, 100, 200};

enum class EffectKind : int32_t {
    None = -1,
    TimerVoice = 0,
    DigiDrum = 1,
    SineTimerVoice = 2,
    SyncBuzzer = 3
};

inline constexpr int kEffectSlotCount = 2;

// What a frame asks of one slot; kind None for a slot the frame leaves off.
struct EffectRequest {
    EffectKind kind = EffectKind::None;
    int voice = -1;  // 0..2, or -1 for none
    uint32_t predivisorCode = 0;
    uint32_t count = 0;
};

// YM5: slot 0 is a timer voice (R1 bits 5-4 voice, R6 bits 7-5 predivisor,
// R14 count), slot 1 a DigiDrum (R3 bits 5-4, R8 bits 7-5, R15). YM6: each
// slot names its effect in bits 7-6 of R1 or R3. Voice 0 names no voice,
// and a predivisor code or count of 0 stops the timer: both give None. Other
// formats have no effects.
void readEffectRequests(const uint8_t* frame, SongFileFormat format,
                        EffectRequest (&requests)[kEffectSlotCount]);

// Timer cycles between two ticks of a request that is not None.
inline uint32_t timerCycles(const EffectRequest& request) {
    return kTimerPredivisors[request.predivisorCode & 7] * request.count;
}
