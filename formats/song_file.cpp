// A song file as this path reads it: the whole file into memory (within the
// member cap), the container recognised, the member unpacked if it is
// packed, then read through the table of formats.
#include <cstdio>
#include <new>
#include <vector>

#include "formats/read_song.h"
#include "lha_container.h"

namespace {

// The file's bytes, refused above the cap before they are read.
SongReadResult readWholeFile(const char* path, std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return {SongReadError::CannotOpen, "the file cannot be opened"};
    SongReadResult result;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        result = {SongReadError::CannotOpen, "the file cannot be read (not a regular file?)"};
    } else if (static_cast<uint64_t>(size) > kMaxMemberBytes) {
        result = {SongReadError::TooLarge,
                  "the file is larger than the limit of " + std::to_string(kMaxMemberBytes) + " bytes"};
    } else {
        try {
            bytes.resize(static_cast<size_t>(size));
            if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
                result = {SongReadError::CannotOpen, "the file cannot be read in full"};
        } catch (const std::bad_alloc&) {
            result = {SongReadError::OutOfMemory, "no memory for the file"};
        }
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
