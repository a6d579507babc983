// A song file as this path reads it: the whole file into memory (within the
// member cap), the container recognised, the member unpacked if it is
// packed, then read through the table of formats.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "file_bytes.h"
#include "formats/read_song.h"
#include "frame_layout.h"
#include "growing_bytes.h"
#include "lha_container.h"

namespace {

// A member this path owns: the frame layout hands its pages back as it
// reads them.
SongReadResult readOwnedMember(GrowingBytes& member, SongRecord& song) {
    const ReleasableMember releasable(member.data(), member.data() + member.size());
    return readSongMember(member.data(), member.size(), song);
}

SongReadResult readArchiveOrMember(const uint8_t* bytes, size_t size, SongRecord& song, uint64_t memberLimit,
                                   GrowingBytes* owned) {
    song = SongRecord{};
    if (size == 0) return {SongReadError::UnknownFormat, "the file is empty"};
    if (!looksLikeLhaArchive(bytes, size)) {
        SongReadResult result =
            owned != nullptr ? readOwnedMember(*owned, song) : readSongMember(bytes, size, song);
        if (result.error == SongReadError::Ok) song.storage.memberBytes = size;
        return result;
    }
    GrowingBytes member;
    SongStorage storage;
    SongReadResult result = unpackLhaMember(bytes, size, memberLimit, member, storage);
    if (result.error != SongReadError::Ok) return result;
    result = readOwnedMember(member, song);
    if (result.error == SongReadError::Ok) song.storage = storage;
    return result;
}

}  // namespace

SongReadResult readSongBytes(const uint8_t* bytes, size_t size, SongRecord& song, uint64_t memberLimit) {
    return readArchiveOrMember(bytes, size, song, memberLimit, nullptr);
}

SongReadResult readSongFile(const char* path, SongRecord& song, SongReadDepth depth) {
    song = SongRecord{};
    std::optional<FramesUncopied> summary;
    if (depth == SongReadDepth::Summary) summary.emplace();
    GrowingBytes bytes;
    SongReadResult result = readFileBytes(path, kMaxSongBytes, bytes);
    if (result.error != SongReadError::Ok) return result;
    return readArchiveOrMember(bytes.data(), bytes.size(), song, kMaxSongBytes, &bytes);
}

uint64_t songMemoryNeed(const char* path) {
    uint8_t head[32];
    size_t got = 0;
    uint64_t size = 0;
    if (!readFileHead(path, head, sizeof head, got, size)) return kMaxSongBytes;
    // Every LHA level gives the member's size at offset 11.
    if (looksLikeLhaArchive(head, got) && got >= 15)
        size = head[11] | head[12] << 8 | head[13] << 16 | static_cast<uint64_t>(head[14]) << 24;
    return size < kMaxSongBytes ? size : kMaxSongBytes;
}
