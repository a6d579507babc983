// Lays register dumps out as the record's frame-major frames, a block of
// frames at a time: the frames take memory only as they are written, and
// the dump's pages, when the reader owns them, are handed back as soon as
// they are read, so that a large song is never held twice.
#include "frame_layout.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "growing_bytes.h"

namespace {

constexpr uint32_t kBlockFrames = 65536;

struct Releasable {
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
};
thread_local Releasable releasable;
thread_local bool framesUncopied = false;

// Room for every frame, taken (zeroed) a block at a time as the frames are written.
bool reserveFrames(uint32_t frameCount, SongRecord& song) {
    try {
        song.frames.clear();
        song.frames.reserve(static_cast<size_t>(frameCount) * kRecordFrameSize);
    } catch (const std::bad_alloc&) {
        return false;
    }
    song.frameCount = frameCount;
    return true;
}

}  // namespace

void releaseMemberBytes(const uint8_t* begin, const uint8_t* end) {
    begin = std::max(begin, releasable.begin);
    end = std::min(end, releasable.end);
    if (begin < end) releaseReadPages(begin, end);
}

ReleasableMember::ReleasableMember(const uint8_t* begin, const uint8_t* end) {
    releasable = {begin, end};
}

ReleasableMember::~ReleasableMember() {
    releasable = {};
}

FramesUncopied::FramesUncopied() {
    framesUncopied = true;
}

FramesUncopied::~FramesUncopied() {
    framesUncopied = false;
}

bool framesFromStreams(const uint8_t* dump, uint32_t frameCount, int registersPerFrame, SongRecord& song) {
    if (framesUncopied) {
        song.frameCount = frameCount;
        return true;
    }
    if (!reserveFrames(frameCount, song)) return false;
    for (uint32_t first = 0; first < frameCount; first += kBlockFrames) {
        const uint32_t count = std::min(kBlockFrames, frameCount - first);
        song.frames.resize(static_cast<size_t>(first + count) * kRecordFrameSize);
        for (int r = 0; r < registersPerFrame; ++r) {
            const uint8_t* stream = dump + static_cast<size_t>(r) * frameCount + first;
            uint8_t* frame = song.frames.data() + static_cast<size_t>(first) * kRecordFrameSize + r;
            for (uint32_t j = 0; j < count; ++j, frame += kRecordFrameSize) *frame = stream[j];
            // From a page back, so that a page across two blocks goes too.
            releaseMemberBytes(stream - std::min<uint32_t>(first, 4096), stream + count);
        }
    }
    return true;
}

bool framesFromFrames(const uint8_t* dump, uint32_t frameCount, SongRecord& song) {
    if (framesUncopied) {
        song.frameCount = frameCount;
        return true;
    }
    if (!reserveFrames(frameCount, song)) return false;
    for (uint32_t first = 0; first < frameCount; first += kBlockFrames) {
        const uint32_t count = std::min(kBlockFrames, frameCount - first);
        const size_t at = static_cast<size_t>(first) * kRecordFrameSize;
        const size_t bytes = static_cast<size_t>(count) * kRecordFrameSize;
        song.frames.resize(at + bytes);
        std::memcpy(song.frames.data() + at, dump + at, bytes);
        releaseMemberBytes(dump + at - std::min<size_t>(at, 4096), dump + at + bytes);
    }
    return true;
}
