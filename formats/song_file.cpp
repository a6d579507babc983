// A song file as this path reads it: the whole file into memory (within the
// member cap), the container recognised, the member unpacked if it is
// packed, then read through the table of formats.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <new>
#include <vector>

#include "formats/read_song.h"
#include "lha_container.h"

namespace {

std::string reason(int error) {
    return std::string(" (") + std::strerror(error) + ")";
}

// The file's bytes, in blocks, so that a pipe reads as well as a file. A
// regular file above the cap is refused from its size, unread; a pipe when
// it passes the cap.
SongReadResult readWholeFile(const char* path, std::vector<uint8_t>& bytes) {
    errno = 0;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return {SongReadError::CannotOpen, "the file cannot be opened" + reason(errno)};
    SongReadResult result;
    const std::string tooLarge =
        "the file is larger than the limit of " + std::to_string(kMaxSongBytes) + " bytes";
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && static_cast<uint64_t>(size) > kMaxSongBytes)
            result = {SongReadError::TooLarge, tooLarge};
        std::fseek(file, 0, SEEK_SET);
    }
    try {
        constexpr size_t kBlock = 65536;
        while (result.error == SongReadError::Ok) {
            const size_t had = bytes.size();
            bytes.resize(had + kBlock);
            const size_t got = std::fread(bytes.data() + had, 1, kBlock, file);
            bytes.resize(had + got);
            if (bytes.size() > kMaxSongBytes) result = {SongReadError::TooLarge, tooLarge};
            if (got < kBlock) break;
        }
        if (result.error == SongReadError::Ok && std::ferror(file))
            result = {SongReadError::CannotOpen, "the file cannot be read" + reason(errno)};
    } catch (const std::bad_alloc&) {
        result = {SongReadError::OutOfMemory, "no memory for the file"};
    }
    std::fclose(file);
    return result;
}

}  // namespace

SongReadResult readSongBytes(const uint8_t* bytes, size_t size, SongRecord& song, uint64_t memberLimit) {
    song = SongRecord{};
    if (size == 0) return {SongReadError::UnknownFormat, "the file is empty"};
    if (!looksLikeLhaArchive(bytes, size)) {
        SongReadResult result = readSongMember(bytes, size, song);
        if (result.error == SongReadError::Ok) song.storage.memberBytes = size;
        return result;
    }
    std::vector<uint8_t> member;
    SongStorage storage;
    SongReadResult result = unpackLhaMember(bytes, size, memberLimit, member, storage);
    if (result.error != SongReadError::Ok) return result;
    result = readSongMember(member.data(), member.size(), song);
    if (result.error == SongReadError::Ok) song.storage = storage;
    return result;
}

SongReadResult readSongFile(const char* path, SongRecord& song) {
    song = SongRecord{};
    std::vector<uint8_t> bytes;
    SongReadResult result = readWholeFile(path, bytes);
    if (result.error != SongReadError::Ok) return result;
    return readSongBytes(bytes.data(), bytes.size(), song);
}
