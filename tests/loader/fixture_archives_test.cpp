// Every fixture archive loads to the result its manifest gives: the project's
// own (tests/data/archives) and, where the folder exists, the shared ones.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "loader/load_song.h"
#include "loader/song_image.h"
#include "loader/crc16.h"
#include "loader/lha_archive.h"
#include "tests/loader/test_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Row {
    std::string file;
    std::string kind;
    std::string expected;
    int frames;
    std::string format;
    int crc;  // -1 where none is given
};

// Rows of a tab-separated manifest whose columns are: file, kind,
// expected_result, member_bytes, frames, format, crc16 (header line skipped).
std::vector<Row> readManifest(const std::string& path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string s; std::getline(fields, s, '\t');) f.push_back(s);
        if (f.size() < 7) continue;
        int frames = f[4] == "-" ? -1 : std::stoi(f[4]);
        int crc = f[6] == "-" ? -1 : std::stoi(f[6], nullptr, 16);
        rows.push_back({f[0], f[1], f[2], frames, f[5], crc});
    }
    return rows;
}

std::string resultName(LoadError e) {
    switch (e) {
        case LoadError::Ok:
            return "Ok";
        case LoadError::OutOfMemory:
            return "OutOfMemory";
        case LoadError::DepackingError:
            return "DepackingError";
        case LoadError::BadFormat:
            return "BadFormat";
        case LoadError::NotFound:
            return "NotFound";
        case LoadError::Corrupted:
            return "Corrupted";
    }
    return "?";
}

// Our decisions where a manifest leaves the choice open.
bool accepts(const std::string& expected, LoadError got) {
    if (expected == "Corrupted or DepackingError") return got == LoadError::Corrupted;
    if (expected == "implementer's choice") return got == LoadError::BadFormat;
    return expected == resultName(got);
}

// Loads the archive and checks result, frame count and format; checks the
// unpacked member's CRC and the .member file beside it where there is one.
void checkRow(const std::string& folder, const Row& row) {
    SCOPED_TRACE(row.file);
    std::string path = folder + "/" + row.file;
    auto chip = std::make_unique<ChipEmulator>();
    SongImage song;
    LoadError result = loadSong(*chip, song, path.c_str());
    EXPECT_TRUE(accepts(row.expected, result)) << "got " << resultName(result);
    if (result == LoadError::Ok) {
        EXPECT_EQ(song.byteSize, row.frames * 14);
        EXPECT_EQ(song.format, row.format == "YM2" ? SongFormat::Ym2 : SongFormat::Ym3);
    }
    releaseSong(song);

    // The unpacked member, wherever the reader gets that far.
    int32_t size = 0;
    uint8_t* buffer = nullptr;
    if (readLhaArchive(path.c_str(), &size, &buffer) != LoadError::Ok) return;
    Bytes member(buffer, buffer + size);
    delete[] buffer;
    if (row.crc >= 0) {
        EXPECT_EQ(crc16(member.data(), size), row.crc);
    }
    std::string memberPath = path.substr(0, path.rfind('.')) + ".member";
    if (fileExists(memberPath)) {
        EXPECT_EQ(member, readFileBytes(memberPath));
    }
}

void checkManifest(const std::string& folder) {
    std::vector<Row> rows = readManifest(folder + "/MANIFEST.tsv");
    ASSERT_FALSE(rows.empty());
    for (const Row& row : rows)
        if (row.kind == "archive" || row.kind == "song") checkRow(folder, row);
}

}  // namespace

TEST(FixtureArchives, OwnFixturesLoadAsListed) {
    checkManifest(std::string(QUIBREL_TEST_DATA) + "/archives");
}

TEST(FixtureArchives, SharedFixturesLoadAsListed) {
    if (!fileExists(std::string(QUIBREL_SHARED_FIXTURES) + "/MANIFEST.tsv"))
        GTEST_SKIP() << "shared fixtures absent";
    checkManifest(QUIBREL_SHARED_FIXTURES);
}
