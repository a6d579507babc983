// The loaded song and the load result, shared by the loader, the frame
// interpreter and everything that plays or exports a song.
#pragma once

#include <cstdint>

enum class SongFormat : int32_t { Ym2 = 2, Ym3 = 3 };

// One 1/50 s frame: chip registers R0 to R13, R0 first.
struct RegisterFrame {
    uint8_t r[14];
};

// The one loaded song. With no song, frames is null and byteSize is 0.
struct SongImage {
    uint8_t* frames = nullptr;  // frame-major, owned (new[]/delete[])
    int32_t byteSize = 0;       // 14 x frame count
    SongFormat format = SongFormat::Ym3;
};

enum class LoadError : uint8_t {
    Ok = 0,
    OutOfMemory = 1,
    DepackingError = 2,
    BadFormat = 3,
    NotFound = 4,
    Corrupted = 5,
};
