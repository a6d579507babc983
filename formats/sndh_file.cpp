// SNDH files read as song files are: without blocking, within a bound.
#include "formats/sndh_file.h"

#include <sys/stat.h>

#include <string>

#include "file_bytes.h"
#include "sndh/read_sndh.h"

namespace {

SongReadError songErrorOf(SndhError error) {
    switch (error) {
        case SndhError::Ok:
            return SongReadError::Ok;
        case SndhError::NotSndh:
            return SongReadError::UnknownFormat;
        case SndhError::DamagedPacking:
            return SongReadError::DepackingError;
        case SndhError::TooLarge:
            return SongReadError::TooLarge;
        case SndhError::DamagedHeader:
            return SongReadError::DamagedSong;
    }
    return SongReadError::DamagedSong;
}

}  // namespace

// Only a regular file is looked at: opening a pipe to peek would take the
// bytes (or the writer) from the read that follows.
bool isSndhFile(const char* path) {
    struct stat info {};
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    uint8_t head[16];
    size_t got = 0;
    uint64_t size = 0;
    return readFileHead(path, head, sizeof head, got, size) && looksLikeSndh(head, got);
}

SongReadResult readSndhFile(const char* path, SndhSong& song) {
    GrowingBytes bytes;
    SongReadResult result = readFileBytes(path, kSndhLargestProgram, bytes);
    if (result.error != SongReadError::Ok) return result;
    return readSndhBytes(bytes.data(), bytes.size(), song);
}

SongReadResult readSndhBytes(const uint8_t* bytes, size_t size, SndhSong& song) {
    if (size > kSndhLargestProgram)
        return {SongReadError::TooLarge,
                "the file is larger than the limit of " + std::to_string(kSndhLargestProgram) + " bytes"};
    const SndhReadResult read = readSndh(bytes, size, song);
    return {songErrorOf(read.error), read.detail};
}
