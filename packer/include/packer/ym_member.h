// The raw YM2/YM3 member a song archive holds: the magic, then the 14
// register streams one after another (all frames' R0, then all frames' R1...).
#pragma once

#include <cstdint>
#include <vector>

#include "common/song_types.h"

// The member of frameCount frames given frame-major (14 bytes a frame, R0 first).
std::vector<uint8_t> ymMemberBytes(SongFormat format, const uint8_t* frames, int frameCount);
