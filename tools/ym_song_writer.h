// Writes song members of the newer formats from register frames: "YM5!" and
// "YM6!" (header, drums, texts, 16 registers a frame, interleaved or frame
// by frame, "End!") and "YM3b" (a YM3 dump and its loop frame). Used by the
// converter, the fixture generator and the tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using Frame16 = std::array<uint8_t, 16>;

struct Ym56Song {
    bool ym6 = true;
    uint32_t attributes = 1;  // bit 0 interleaved, bit 1 signed drums, bit 2 4-bit drums
    uint32_t clockHz = 2000000;
    uint32_t frameRate = 50;
    uint32_t loopFrame = 0;
    std::vector<uint8_t> extraData;
    std::vector<std::vector<uint8_t>>
        drums;  // stored as they are (already signed or 4-bit if the attributes say so)
    std::string title;
    std::string author;
    std::string comment;
    std::vector<Frame16> frames;
    bool endMarker = true;
};

// The member's bytes. The header's frame count and drum count come from the
// vectors; a test that needs a lying header edits the bytes afterwards
// (offsets in kYm56Offsets).
std::vector<uint8_t> ym56MemberBytes(const Ym56Song& song);

// Offsets of the header fields, all big-endian.
struct Ym56Offsets {
    static constexpr size_t frameCount = 12;
    static constexpr size_t attributes = 16;
    static constexpr size_t drumCount = 20;
    static constexpr size_t clock = 22;
    static constexpr size_t frameRate = 26;
    static constexpr size_t loopFrame = 28;
    static constexpr size_t extraSize = 32;
    static constexpr size_t end = 34;
};

// "YM3b": the 14 register streams of the frames and the loop frame.
std::vector<uint8_t> ym3bMemberBytes(const std::vector<Frame16>& frames, uint32_t loopFrame);

// Writes value big-endian into bytes at offset.
void putBigEndian(std::vector<uint8_t>& bytes, size_t offset, uint32_t value, int width);
