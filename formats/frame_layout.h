// Register dumps into the record's frames: from register-major streams
// (all values of R0, then of R1, ...) or frame by frame, into frame-major
// frames of 16 registers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/song_record.h"

// Fills song.frames from registersPerFrame streams of frameCount bytes at
// dump; registers past registersPerFrame are 0. False when out of memory.
bool framesFromStreams(const uint8_t* dump, uint32_t frameCount, int registersPerFrame, SongRecord& song);
// The same from frameCount frames of 16 bytes stored one after another.
bool framesFromFrames(const uint8_t* dump, uint32_t frameCount, SongRecord& song);

// While one lives, the frame layout may hand back the pages of [begin, end)
// once it has read them (a member the reader owns and reads no more).
class ReleasableMember {
public:
    ReleasableMember(const uint8_t* begin, const uint8_t* end);
    ~ReleasableMember();
    ReleasableMember(const ReleasableMember&) = delete;
    ReleasableMember& operator=(const ReleasableMember&) = delete;
};

// Bytes of the member read for the last time: their whole pages are handed
// back if a ReleasableMember covers them, else nothing happens.
void releaseMemberBytes(const uint8_t* begin, const uint8_t* end);

// While one lives, the frame layout only counts the frames (frames stay
// empty): a summary costs no memory for them.
class FramesUncopied {
public:
    FramesUncopied();
    ~FramesUncopied();
    FramesUncopied(const FramesUncopied&) = delete;
    FramesUncopied& operator=(const FramesUncopied&) = delete;
};
