// Reads the timer effect requests out of a YM5 or YM6 frame's registers.
#include "formats/effect_requests.h"

// Unpacks each slot's voice and kind from the high bits of register 1 or 3, its predivisor code
// from the top three bits of 6 or 8, and its count from 14 or 15.
void readEffectRequests(const uint8_t* frame, SongFileFormat format,
                        EffectRequest (&requests)[kEffectSlotCount]) {
    const bool ym6 = format == SongFileFormat::Ym6;
    const bool effects = ym6 || format == SongFileFormat::Ym5;
    const uint8_t selectors[kEffectSlotCount] = {frame[1], frame[3]};
    const uint8_t predivisors[kEffectSlotCount] = {frame[6], frame[8]};
    const uint8_t counts[kEffectSlotCount] = {frame[14], frame[15]};
    for (int s = 0; s < kEffectSlotCount; ++s) {
        EffectRequest& q = requests[s];
        q = EffectRequest{};
        if (!effects) continue;
        // Stored plus one: 0x20 gives voice 1, and zero bits give -1, no voice.
        q.voice = ((selectors[s] >> 4) & 3) - 1;
        q.kind = ym6 ? static_cast<EffectKind>(selectors[s] >> 6)
                     : (s == 0 ? EffectKind::TimerVoice : EffectKind::DigiDrum);
        q.predivisorCode = predivisors[s] >> 5;
        q.count = counts[s];
        // The other fields keep what was read.
        if (q.voice < 0 || q.predivisorCode == 0 || q.count == 0) q.kind = EffectKind::None;
    }
}
