// Fuzz target for the players' song opening: any bytes as a file, looked at
// as a folder scan does (looksLikeSong) and opened and read as the players
// do (readSongFile). Whatever the bytes, the read gives a kind of failure or
// a record, and a file that reads is never one a folder scan passes over.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "formats/read_song.h"
#include "player/song_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int file = memfd_create("song", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(file);
    if (file < 0 || ftruncate(file, 0) != 0 || pwrite(file, data, size, 0) != static_cast<ssize_t>(size))
        __builtin_trap();
    const bool looks = looksLikeSong(path);
    SongRecord song;
    const SongReadResult result = readSongFile(path.c_str(), song);
    if (static_cast<int>(result.error) < 0 || static_cast<int>(result.error) > 8) __builtin_trap();
    if (result.error == SongReadError::Ok && (!looks || song.frameCount == 0)) __builtin_trap();
    if (result.error != SongReadError::Ok && (song.frameCount != 0 || result.detail.empty()))
        __builtin_trap();
    return 0;
}
