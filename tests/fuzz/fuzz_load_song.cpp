// Fuzz target for the whole load: archive bytes through the LHA reader, the
// lh5 decoder and the song image. Whatever the bytes, the result is one of
// the load results, and a song is loaded exactly when it is Ok.
#include <memory>

#include "loader/load_song.h"
#include "loader/song_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ChipEmulator* chip = new ChipEmulator();
    SongImage& song = theSong();
    LoadError result = loadSongFromMemory(*chip, song, data, size);
    bool loaded = song.frames != nullptr && song.byteSize > 0 && song.byteSize % 14 == 0;
    if (static_cast<int>(result) > 5 || loaded != (result == LoadError::Ok)) __builtin_trap();
    if (loaded) {
        // Every frame byte is readable.
        volatile uint8_t sum = 0;
        for (int32_t i = 0; i < song.byteSize; ++i) sum = sum + song.frames[i];
    }
    releaseSong(song);
    return 0;
}
