// "YM2!" and "YM3!": the magic and 14 register streams, no header. 2 MHz
// clock, 50 frames a second, loop to frame 0; trailing bytes short of a
// frame are ignored, as the classic song image does.
#include "format_table.h"
#include "frame_layout.h"

namespace {

constexpr int kClassicRegisters = 14;

}  // namespace

bool looksLikeYm2(const uint8_t* bytes, size_t size) {
    return hasMagic(bytes, size, "YM2!");
}

bool looksLikeYm3(const uint8_t* bytes, size_t size) {
    return hasMagic(bytes, size, "YM3!");
}

SongReadResult readClassicSong(const uint8_t* bytes, size_t size, SongRecord& song) {
    song.format = looksLikeYm2(bytes, size) ? SongFileFormat::Ym2 : SongFileFormat::Ym3;
    const size_t frames = (size - 4) / kClassicRegisters;
    if (frames == 0) return {SongReadError::DamagedSong, "the register dump holds no whole frame"};
    if (!framesFromStreams(bytes + 4, static_cast<uint32_t>(frames), kClassicRegisters, song))
        return {SongReadError::OutOfMemory, "no memory for the frames"};
    return {};
}
