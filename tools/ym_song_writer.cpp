// Lays songs out in the YM5/YM6 and YM3b member layouts.
#include "tools/ym_song_writer.h"

namespace {

// Goes from the high byte down: 50 at width 2 becomes 00 32. Bits above the width are dropped, so
// a two-byte field holds at most 65535.
void appendBigEndian(std::vector<uint8_t>& out, uint32_t value, int width) {
    for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Byte by byte: GCC 12 warns falsely about inserting ranges into a vector
// that grows from empty.
void appendBytes(std::vector<uint8_t>& out, const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(bytes[i]));
}

// The zero byte ends the text, so an empty string still takes one byte.
void appendText(std::vector<uint8_t>& out, const std::string& text) {
    appendBytes(out, text.data(), text.size());
    out.push_back(0);
}

// For frames A and B, interleaved order is A0 B0 A1 B1 and so on, otherwise A0 A1 up to A's last
// register, then B0. Registers from the given count up are left out.
void appendFrames(std::vector<uint8_t>& out, const std::vector<Frame16>& frames, bool interleaved,
                  int registers) {
    if (!interleaved) {
        for (const Frame16& frame : frames)
            for (int r = 0; r < registers; ++r) out.push_back(frame[r]);
        return;
    }
    for (int r = 0; r < registers; ++r)
        for (const Frame16& frame : frames) out.push_back(frame[r]);
}

}  // namespace

// Overwrites in place and never grows the vector, so offset + width must not exceed its size.
void putBigEndian(std::vector<uint8_t>& bytes, size_t offset, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

std::vector<uint8_t> ym56MemberBytes(const Ym56Song& song) {
    std::vector<uint8_t> out;
    appendBytes(out, song.ym6 ? "YM6!" : "YM5!", 4);
    appendBytes(out, "Quibrel!", 8);
    // The two tags fill 12 bytes, so this count lands at Ym56Offsets::frameCount; reordering or
    // resizing a field here means changing those offsets too.
    appendBigEndian(out, static_cast<uint32_t>(song.frames.size()), 4);
    appendBigEndian(out, song.attributes, 4);
    appendBigEndian(out, static_cast<uint32_t>(song.drums.size()), 2);
    appendBigEndian(out, song.clockHz, 4);
    appendBigEndian(out, song.frameRate, 2);
    appendBigEndian(out, song.loopFrame, 4);
    appendBigEndian(out, static_cast<uint32_t>(song.extraData.size()), 2);
    for (uint8_t byte : song.extraData) out.push_back(byte);
    for (const std::vector<uint8_t>& drum : song.drums) {
        appendBigEndian(out, static_cast<uint32_t>(drum.size()), 4);
        for (uint8_t byte : drum) out.push_back(byte);
    }
    appendText(out, song.title);
    appendText(out, song.author);
    appendText(out, song.comment);
    // Bit 0 picks the layout, so the header and the frame data agree.
    appendFrames(out, song.frames, (song.attributes & 1) != 0, 16);
    if (song.endMarker) appendBytes(out, "End!", 4);
    return out;
}

// No frame count is stored: n frames give 8 + 14n bytes. The loop frame goes low byte first,
// unlike the YM5/YM6 fields, so 258 becomes 02 01 00 00.
std::vector<uint8_t> ym3bMemberBytes(const std::vector<Frame16>& frames, uint32_t loopFrame) {
    std::vector<uint8_t> out;
    appendBytes(out, "YM3b", 4);
    appendFrames(out, frames, true, 14);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(loopFrame >> (8 * i)));
    return out;
}
