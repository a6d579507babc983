// "YM3b": a YM3 register dump followed by the loop frame, 32 bits
// little-endian, in the member's last four bytes. A loop frame outside the
// song means frame 0.
#include "format_table.h"
#include "frame_layout.h"

namespace {

constexpr int kClassicRegisters = 14;

}  // namespace

bool looksLikeYm3b(const uint8_t* bytes, size_t size) {
    return hasMagic(bytes, size, "YM3b");
}

SongReadResult readYm3bSong(const uint8_t* bytes, size_t size, SongRecord& song) {
    song.format = SongFileFormat::Ym3b;
    if (size < 8) return {SongReadError::DamagedSong, "the member ends before its loop frame"};
    const size_t frames = (size - 8) / kClassicRegisters;
    if (frames == 0) return {SongReadError::DamagedSong, "the register dump holds no whole frame"};
    const uint8_t* loop = bytes + size - 4;
    const uint32_t loopFrame = loop[0] | loop[1] << 8 | loop[2] << 16 | static_cast<uint32_t>(loop[3]) << 24;
    if (!framesFromStreams(bytes + 4, static_cast<uint32_t>(frames), kClassicRegisters, song))
        return {SongReadError::OutOfMemory, "no memory for the frames"};
    song.loopFrame = loopFrame < frames ? loopFrame : 0;
    return {};
}
