// Loading a song: the current song goes, the archive's member is read and
// unpacked, and the song image is built from it.
#include "loader/load_song.h"

#include "loader/lha_archive.h"
#include "loader/song_image.h"

LoadError loadSong(ChipEmulator& chip, SongImage& song, const char* path) {
    releaseSong(song);
    int32_t size = 0;
    uint8_t* member = nullptr;
    LoadError result = readLhaArchive(path, &size, &member);
    if (result != LoadError::Ok) return result;
    return buildSongImage(chip, song, member, size);
}

LoadError loadSongFromMemory(ChipEmulator& chip, SongImage& song, const uint8_t* bytes, size_t length) {
    releaseSong(song);
    int32_t size = 0;
    uint8_t* member = nullptr;
    LoadError result = readLhaArchiveFromMemory(bytes, length, &size, &member);
    if (result != LoadError::Ok) return result;
    return buildSongImage(chip, song, member, size);
}
