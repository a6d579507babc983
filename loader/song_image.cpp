// The one song image: a decompressed YM member rearranged from register-major
// streams into frame-major frames, and its release.
#include <cstring>
#include <new>

#include "loader/song_image.h"

namespace {

constexpr int32_t kMagicSize = 4;
constexpr uint8_t kMagicYm2[kMagicSize] = {'Y', 'M', '2', '!'};
constexpr uint8_t kMagicYm3[kMagicSize] = {'Y', 'M', '3', '!'};

// Stream r holds register r of every frame; frame j takes byte j of each
// stream. Frames are written in order, reading the 14 streams side by side.
void interleave(const uint8_t* streams, int32_t frameCount, uint8_t* frames) {
    const uint8_t* stream[kFrameSize];
    for (int32_t r = 0; r < kFrameSize; ++r) stream[r] = streams + static_cast<size_t>(r) * frameCount;
    for (int32_t j = 0; j < frameCount; ++j, frames += kFrameSize)
        for (int32_t r = 0; r < kFrameSize; ++r) frames[r] = stream[r][j];
}

}  // namespace

SongImage& theSong() {
    static SongImage song;
    return song;
}

void releaseSong(SongImage& song) {
    delete[] song.frames;
    song.frames = nullptr;
    song.byteSize = 0;
}

LoadError buildSongImage(ChipEmulator& chip, SongImage& song, uint8_t* member, int32_t size) {
    // loadSong has released the previous song already; a direct caller must
    // not leak it either.
    releaseSong(song);
    // Only the exact magics are accepted, byte for byte.
    bool ym2 = size >= kMagicSize && std::memcmp(member, kMagicYm2, kMagicSize) == 0;
    bool ym3 = size >= kMagicSize && std::memcmp(member, kMagicYm3, kMagicSize) == 0;
    int32_t frameCount = (ym2 || ym3) ? (size - kMagicSize) / kFrameSize : 0;
    // A dump without one whole frame cannot be played: the frame interpreter
    // always reads the frame at position 0 (fixtures noframes-4, noframes-17).
    if (frameCount == 0) {
        delete[] member;
        return LoadError::BadFormat;
    }
    song.format = ym2 ? SongFormat::Ym2 : SongFormat::Ym3;
    chip.songPosition = 0;
    chip.frameSampleCount = 0;
    chip.envelopePosition = 0;

    int32_t byteSize = frameCount * kFrameSize;
    uint8_t* frames = new (std::nothrow) uint8_t[byteSize];
    if (frames == nullptr) {
        delete[] member;
        return LoadError::OutOfMemory;
    }
    interleave(member + kMagicSize, frameCount, frames);
    delete[] member;
    song.frames = frames;
    song.byteSize = byteSize;
    return LoadError::Ok;
}
