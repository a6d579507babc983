// A YM6 song with every timer effect, made from any song's frames, for the
// benchmarks of both engines: slot 1 cycles every 50 frames through a timer
// voice on A (ticks at 1321 Hz: a 660 Hz square), a sine timer voice on B
// (ticks at 1768 Hz: a 221 Hz sine over 8 ticks) and the sync buzzer
// (220 Hz); slot 2 starts one of four drums on C every 8 frames, played at
// 8777 Hz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/song_record.h"
#include "tools/ym_song_writer.h"

inline std::vector<uint8_t> everyEffectMember(const SongRecord& base, uint32_t clockHz = 2000000) {
    Ym56Song song;
    song.title = "Benchmark";
    song.clockHz = clockHz;
    for (int d = 0; d < 4; ++d) {
        std::vector<uint8_t> drum(2000);
        for (size_t i = 0; i < drum.size(); ++i)
            drum[i] = static_cast<uint8_t>(128 + ((i * 37 + d * 11) % 120) - 60);
        song.drums.push_back(drum);
    }
    const auto frames = static_cast<int>(base.frameCount);
    song.frames.resize(frames);
    for (int f = 0; f < frames; ++f) {
        Frame16& r = song.frames[f];
        for (int k = 0; k < 14; ++k) r[k] = base.frames[static_cast<size_t>(f) * 16 + k];
        const int kind = (f / 50) % 3;
        const int effect = kind == 0 ? 0 : kind == 1 ? 2 : 3;
        const int voice = kind == 1 ? 1 : 0;
        r[1] = static_cast<uint8_t>((r[1] & 0x0F) | (effect << 6) | ((voice + 1) << 4));
        // Predivisor 10 (code 2): 245760 Hz / count; the buzzer 50 (code 4): 49152 Hz / count.
        r[6] = static_cast<uint8_t>((r[6] & 0x1F) | ((effect == 3 ? 4 : 2) << 5));
        r[14] = static_cast<uint8_t>(effect == 0 ? 186 : effect == 2 ? 139 : 223);
        if (f % 8 == 0) {
            r[3] = static_cast<uint8_t>((r[3] & 0x0F) | (1 << 6) | (3 << 4));
            r[8] = static_cast<uint8_t>((r[8] & 0x1F) | (1 << 5));
            r[10] = static_cast<uint8_t>(f / 8 % 4);
            r[15] = 70;  // predivisor 4: 8777 Hz
        }
    }
    return ym56MemberBytes(song);
}
