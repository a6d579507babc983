// Lays register dumps out as the record's frame-major frames.
#include "frame_layout.h"

#include <cstring>
#include <new>

namespace {

bool allocateFrames(uint32_t frameCount, SongRecord& song) {
    try {
        song.frames.assign(static_cast<size_t>(frameCount) * kRecordFrameSize, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    song.frameCount = frameCount;
    return true;
}

}  // namespace

bool framesFromStreams(const uint8_t* dump, uint32_t frameCount, int registersPerFrame, SongRecord& song) {
    if (!allocateFrames(frameCount, song)) return false;
    for (int r = 0; r < registersPerFrame; ++r) {
        const uint8_t* stream = dump + static_cast<size_t>(r) * frameCount;
        uint8_t* frame = song.frames.data() + r;
        for (uint32_t j = 0; j < frameCount; ++j, frame += kRecordFrameSize) *frame = stream[j];
    }
    return true;
}

bool framesFromFrames(const uint8_t* dump, uint32_t frameCount, SongRecord& song) {
    if (!allocateFrames(frameCount, song)) return false;
    std::memcpy(song.frames.data(), dump, static_cast<size_t>(frameCount) * kRecordFrameSize);
    return true;
}
