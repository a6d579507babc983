// The containers: LHA header levels 0 to 2 built by hand around a small
// member, stored and packed data, a level-0 header with extension bytes
// (which the classic reader cannot read), damaged headers, and the member
// cap that refuses a declared size before anything is allocated.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/read_song.h"
#include "loader/crc16.h"
#include "loader/lha_archive.h"
#include "packer/lh5_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

void putLittle(Bytes& b, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) b.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A YM3 member of 20 frames.
Bytes member() {
    Bytes m = {'Y', 'M', '3', '!'};
    for (int i = 0; i < 14 * 20; ++i) m.push_back(static_cast<uint8_t>(i * 7));
    return m;
}

struct Data {
    const char* method;
    Bytes bytes;
};

Data packed(const Bytes& m) {
    Data d{"-lh5-", {}};
    lh5Encode(m.data(), static_cast<uint32_t>(m.size()), d.bytes);
    return d;
}

Data stored(const Bytes& m) {
    return {"-lh0-", m};
}

// Level 0, with extra bytes after the CRC field counted by the size byte.
Bytes level0(const Bytes& m, const Data& d, const Bytes& extension = {}) {
    Bytes h = {0, 0};
    h.insert(h.end(), d.method, d.method + 5);
    putLittle(h, static_cast<uint32_t>(d.bytes.size()), 4);
    putLittle(h, static_cast<uint32_t>(m.size()), 4);
    putLittle(h, 0, 4);
    h.push_back(0x20);
    h.push_back(0);  // level
    h.push_back(4);
    for (char c : std::string("s.ym")) h.push_back(static_cast<uint8_t>(c));
    putLittle(h, crc16(m.data(), static_cast<uint32_t>(m.size())), 2);
    h.insert(h.end(), extension.begin(), extension.end());
    h[0] = static_cast<uint8_t>(h.size() - 2);
    h.insert(h.end(), d.bytes.begin(), d.bytes.end());
    return h;
}

// Extended headers: each its type, data, then the size of the next.
Bytes extendedHeaders(const std::vector<Bytes>& headers) {
    Bytes e;
    for (size_t i = 0; i < headers.size(); ++i) {
        e.insert(e.end(), headers[i].begin(), headers[i].end());
        putLittle(e, i + 1 < headers.size() ? static_cast<uint32_t>(headers[i + 1].size() + 2) : 0, 2);
    }
    return e;
}

const std::vector<Bytes> kExtensions = {{0x01, 's', '.', 'y', 'm'}, {0x54, 0, 0, 0, 0}};

Bytes level1(const Bytes& m, const Data& d, const std::vector<Bytes>& ext = kExtensions) {
    const Bytes e = extendedHeaders(ext);
    Bytes h = {0, 0};
    h.insert(h.end(), d.method, d.method + 5);
    putLittle(h, static_cast<uint32_t>(d.bytes.size() + e.size()), 4);
    putLittle(h, static_cast<uint32_t>(m.size()), 4);
    putLittle(h, 0, 4);
    h.push_back(0x20);
    h.push_back(1);
    h.push_back(0);  // no name in the base header
    putLittle(h, crc16(m.data(), static_cast<uint32_t>(m.size())), 2);
    h.push_back('U');
    putLittle(h, ext.empty() ? 0 : static_cast<uint32_t>(ext[0].size() + 2), 2);
    h[0] = static_cast<uint8_t>(h.size() - 2);
    h.insert(h.end(), e.begin(), e.end());
    h.insert(h.end(), d.bytes.begin(), d.bytes.end());
    return h;
}

Bytes level2(const Bytes& m, const Data& d, const std::vector<Bytes>& ext = kExtensions) {
    const Bytes e = extendedHeaders(ext);
    Bytes h = {0, 0};
    h.insert(h.end(), d.method, d.method + 5);
    putLittle(h, static_cast<uint32_t>(d.bytes.size()), 4);
    putLittle(h, static_cast<uint32_t>(m.size()), 4);
    putLittle(h, 0, 4);
    h.push_back(0x20);
    h.push_back(2);
    putLittle(h, crc16(m.data(), static_cast<uint32_t>(m.size())), 2);
    h.push_back('U');
    putLittle(h, ext.empty() ? 0 : static_cast<uint32_t>(ext[0].size() + 2), 2);
    h.insert(h.end(), e.begin(), e.end());
    h[0] = static_cast<uint8_t>(h.size() & 0xFF);
    h[1] = static_cast<uint8_t>(h.size() >> 8);
    h.insert(h.end(), d.bytes.begin(), d.bytes.end());
    return h;
}

SongReadResult read(const Bytes& file, SongRecord& song) {
    return readSongBytes(file.data(), file.size(), song);
}

TEST(Containers, EveryLevelAndMethodGivesTheMember) {
    const Bytes m = member();
    SongRecord unpacked;
    ASSERT_EQ(read(m, unpacked).error, SongReadError::Ok);
    const Bytes archives[] = {
        level0(m, packed(m)), level0(m, stored(m)), level0(m, packed(m), {'U', 1, 2, 3, 4, 5, 6, 7}),
        level1(m, packed(m)), level1(m, stored(m)), level1(m, packed(m), {}),
        level2(m, packed(m)), level2(m, stored(m)), level2(m, packed(m), {})};
    for (const Bytes& archive : archives) {
        SongRecord song;
        SongReadResult result = read(archive, song);
        ASSERT_EQ(result.error, SongReadError::Ok) << result.detail;
        EXPECT_EQ(song.frames, unpacked.frames);
        EXPECT_EQ(song.storage.container, SongContainer::Lha);
    }
}

// The classic reader takes extension bytes as packed data; this path skips them.
TEST(Containers, Level0ExtensionBytesThatTheClassicReaderCannotRead) {
    const Bytes m = member();
    const Bytes archive = level0(m, packed(m), {'U', 0x10, 0x20, 0x30, 0x40, 0xA4, 0x81});
    int32_t size = 0;
    uint8_t* buffer = nullptr;
    EXPECT_NE(readLhaArchiveFromMemory(archive.data(), archive.size(), &size, &buffer), LoadError::Ok);
    delete[] buffer;
    SongRecord song;
    EXPECT_EQ(read(archive, song).error, SongReadError::Ok);
}

struct Damage {
    const char* what;
    Bytes file;
    SongReadError error;
    const char* detail;
};

std::vector<Damage> damages() {
    const Bytes m = member();
    std::vector<Damage> d;
    Bytes level3 = level2(m, packed(m));
    level3[20] = 3;
    d.push_back({"level 3", level3, SongReadError::UnsupportedFormat, "level 3 is not supported"});
    Bytes lh6 = level0(m, packed(m));
    lh6[5] = '6';
    d.push_back({"method -lh6-", lh6, SongReadError::UnsupportedFormat, "-lh6- is not supported"});
    Bytes storedSizes = level0(m, stored(m));
    storedSizes[11] = static_cast<uint8_t>(storedSizes[11] - 1);
    d.push_back({"stored sizes differ", storedSizes, SongReadError::DamagedArchive, "sizes differ"});
    Bytes storedCrc = level0(m, stored(m));
    storedCrc.back() ^= 1;
    d.push_back({"stored CRC", storedCrc, SongReadError::DepackingError, "CRC-16 does not match"});
    Bytes packedCrc = level1(m, packed(m));
    packedCrc[22] ^= 1;  // the CRC field after an empty name
    d.push_back({"packed CRC", packedCrc, SongReadError::DepackingError, "CRC-16 does not match"});
    Bytes sizeOne = level1(m, packed(m));
    sizeOne[sizeOne[0]] = 1;  // the first extended header's size, at the end of the base header
    sizeOne[sizeOne[0] + 1] = 0;
    d.push_back({"extended header of size 1", sizeOne, SongReadError::DamagedArchive, "extended headers"});
    Bytes cut = level2(m, packed(m));
    cut.resize(30);
    d.push_back({"level 2 cut in its extended headers", cut, SongReadError::DamagedArchive, "cut short"});
    Bytes shortData = level0(m, packed(m));
    shortData.resize(shortData.size() - 5);
    d.push_back({"packed data cut short", shortData, SongReadError::DamagedArchive, "ends inside"});
    Bytes level2Size = level2(m, packed(m));
    level2Size[0] = 10, level2Size[1] = 0;
    d.push_back({"level 2 size below its headers", level2Size, SongReadError::DamagedArchive, "smaller"});
    // Two bytes short is the OS-9/68k archiver's, and only its own ('K').
    Bytes twoShort = level2(m, packed(m));
    twoShort[0] = static_cast<uint8_t>(twoShort[0] - 2);
    d.push_back(
        {"level 2 two bytes short from another system", twoShort, SongReadError::DamagedArchive, "smaller"});
    return d;
}

// The OS-9/68k archiver's level-2 size is two bytes short of its headers;
// the formats path used to call such archives damaged, lhasa reads them.
TEST(Containers, TheOs9ArchiversLevel2HeaderIsRead) {
    const Bytes m = member();
    for (const Data& data : {packed(m), stored(m)}) {
        Bytes os9 = level2(m, data);
        os9[0] = static_cast<uint8_t>(os9[0] - 2);
        os9[23] = 'K';  // the system id
        SongRecord song;
        const SongReadResult result = read(os9, song);
        EXPECT_EQ(result.error, SongReadError::Ok) << result.detail;
        EXPECT_EQ(song.frameCount, 20u);
    }
}

TEST(Containers, DamagedHeadersAreNamed) {
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.what);
        SongRecord song;
        SongReadResult result = read(damage.file, song);
        EXPECT_EQ(result.error, damage.error);
        EXPECT_NE(result.detail.find(damage.detail), std::string::npos) << result.detail;
    }
}

// A few bytes that declare more than the cap are refused before anything is
// allocated for them (a 3 GiB declaration would fail the allocation or the
// sanitizer's limit otherwise); a declaration at the cap is not refused for
// its size.
TEST(Containers, MemberCapRefusesBeforeAllocating) {
    const Bytes m = member();
    for (uint32_t declared : {uint32_t{kMaxSongBytes + 1}, 0xC0000000u}) {
        Bytes archive = level0(m, packed(m));
        for (int i = 0; i < 4; ++i) archive[11 + i] = static_cast<uint8_t>(declared >> (8 * i));
        SongRecord song;
        SongReadResult result = read(archive, song);
        EXPECT_EQ(result.error, SongReadError::TooLarge);
        EXPECT_NE(result.detail.find("above the limit of 268435456"), std::string::npos) << result.detail;
    }
}

// An unpacked file above the cap is refused from its size alone (a sparse
// file takes no room on disk).
TEST(Containers, FileAboveTheCapIsRefusedUnread) {
    const std::string path = (std::filesystem::temp_directory_path() / "quibrel-formats-huge.ym").string();
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite("YM3!", 1, 4, file);
        std::fclose(file);
    }
    std::filesystem::resize_file(path, kMaxSongBytes + 1);
    SongRecord song;
    SongReadResult result = readSongFile(path.c_str(), song);
    std::remove(path.c_str());
    EXPECT_EQ(result.error, SongReadError::TooLarge);
}

}  // namespace
