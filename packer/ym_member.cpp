// Lays frames out as a YM member: register-major, the inverse of the song image.
#include "packer/ym_member.h"

#include <cstddef>

#include "common/rates.h"

std::vector<uint8_t> ymMemberBytes(SongFormat format, const uint8_t* frames, int frameCount) {
    const uint8_t digit = format == SongFormat::Ym2 ? '2' : '3';
    std::vector<uint8_t> member = {'Y', 'M', digit, '!'};
    member.reserve(4 + static_cast<size_t>(frameCount) * kFrameSize);
    for (int r = 0; r < kFrameSize; ++r)
        for (int f = 0; f < frameCount; ++f)
            member.push_back(frames[static_cast<size_t>(f) * kFrameSize + r]);
    return member;
}
