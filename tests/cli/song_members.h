// Generated YM song members for the CLI tests and benchmarks: "YM2!" or
// "YM3!" and the 14 register streams of a pattern that repeats every 64
// frames with small changes, the way tracker music does.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "common/song_types.h"
#include "packer/ym_member.h"

inline std::vector<uint8_t> makeSongMember(SongFormat format, int frames, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> frameBytes(static_cast<size_t>(frames) * 14);
    for (int f = 0; f < frames; ++f) {
        uint8_t* r = &frameBytes[static_cast<size_t>(f) * 14];
        int step = f % 64;
        int note = (step * 7 + f / 256 * 5) % 48;
        r[0] = static_cast<uint8_t>(40 + note * 4);
        r[1] = static_cast<uint8_t>(note % 3);
        r[2] = static_cast<uint8_t>(200 - note);
        r[3] = 1;
        r[4] = static_cast<uint8_t>(random() % 8 == 0 ? random() : 90 + step);
        r[5] = 0;
        r[6] = static_cast<uint8_t>(step % 32);
        r[7] = static_cast<uint8_t>(step % 16 == 0 ? 0x30 : 0x38);
        r[8] = static_cast<uint8_t>(15 - step % 16);
        r[9] = static_cast<uint8_t>(step % 8 == 0 ? 0x10 : 12);
        r[10] = static_cast<uint8_t>(10 + step % 4);
        r[11] = static_cast<uint8_t>(step * 3);
        r[12] = static_cast<uint8_t>(format == SongFormat::Ym2 ? 20 + step : 1);
        r[13] = static_cast<uint8_t>(step % 16 == 0 ? 8 + step % 8 : 0xFF);
        // YM2: a DigiDrum on voice C every eighth frame.
        if (format == SongFormat::Ym2 && step % 8 == 4) r[10] = static_cast<uint8_t>(0x80 | (f / 8 % 40));
    }
    return ymMemberBytes(format, frameBytes.data(), frames);
}
