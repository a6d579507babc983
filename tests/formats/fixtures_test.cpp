// The committed fixtures of the newer formats (tests/data/formats, made by
// tools/make-format-fixtures.sh) read into the expected song records, the
// same song from every container giving the same record; and the shared
// fixture archives with the results this path gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/read_song.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = QUIBREL_TEST_DATA "/formats/";

struct ExpectedSong {
    const char* name;
    SongFileFormat format;
    uint32_t frames;
    uint32_t clockHz;
    uint32_t frameRate;
    uint32_t loopFrame;
    size_t drums;
    uint32_t attributes;
    const char* title;
    // Every file holding this song: name, container, LHA level, method.
    std::vector<std::tuple<const char*, SongContainer, int, const char*>> files;
};

const ExpectedSong kSongs[] = {
    {"ym6-effects",
     SongFileFormat::Ym6,
     200,
     1773400,
     50,
     50,
     2,
     3,
     "All effects",
     {{"ym6-effects-unpacked.ym", SongContainer::Unpacked, 0, ""},
      {"ym6-effects.ym", SongContainer::Lha, 0, "-lh5-"},
      {"ym6-effects-level1.lzh", SongContainer::Lha, 1, "-lh5-"},
      {"ym6-effects-level2.lzh", SongContainer::Lha, 2, "-lh5-"}}},
    {"ym5-timer-drums-60hz",
     SongFileFormat::Ym5,
     180,
     1000000,
     60,
     0,
     3,
     0,
     "Timer voice \xE0 60 Hz",
     {{"ym5-timer-drums-60hz-unpacked.ym", SongContainer::Unpacked, 0, ""},
      {"ym5-timer-drums-60hz.ym", SongContainer::Lha, 0, "-lh5-"},
      {"ym5-timer-drums-60hz-level2.lzh", SongContainer::Lha, 2, "-lh5-"},
      // The OS-9/68k archiver's header size, two bytes short of its headers.
      {"ym5-timer-drums-60hz-level2-os9.lzh", SongContainer::Lha, 2, "-lh5-"}}},
    {"ym6-4bit-drums",
     SongFileFormat::Ym6,
     120,
     2000000,
     60,
     0,
     1,
     4,
     "Four-bit drums",
     {{"ym6-4bit-drums-unpacked.ym", SongContainer::Unpacked, 0, ""},
      {"ym6-4bit-drums.ym", SongContainer::Lha, 0, "-lh5-"}}},
    {"ym5-plain",
     SongFileFormat::Ym5,
     100,
     1773400,
     50,
     20,
     0,
     1,
     "",
     {{"ym5-plain-unpacked.ym", SongContainer::Unpacked, 0, ""},
      {"ym5-plain.ym", SongContainer::Lha, 0, "-lh5-"},
      {"ym5-plain-ext.lzh", SongContainer::Lha, 0, "-lh5-"},
      {"ym5-plain-lh0.lzh", SongContainer::Lha, 0, "-lh0-"},
      {"ym5-plain-level2-lh0.lzh", SongContainer::Lha, 2, "-lh0-"}}},
    {"ym3b-loop",
     SongFileFormat::Ym3b,
     150,
     2000000,
     50,
     75,
     0,
     0,
     "",
     {{"ym3b-loop-unpacked.ym", SongContainer::Unpacked, 0, ""},
      {"ym3b-loop.ym", SongContainer::Lha, 0, "-lh5-"},
      {"ym3b-loop-level1.lzh", SongContainer::Lha, 1, "-lh5-"}}},
};

TEST(FormatFixtures, EveryContainerGivesTheSameRecord) {
    for (const ExpectedSong& expected : kSongs) {
        SongRecord first;
        for (const auto& [file, container, level, method] : expected.files) {
            SCOPED_TRACE(file);
            SongRecord song;
            SongReadResult result = readSongFile((kData + file).c_str(), song);
            ASSERT_EQ(result.error, SongReadError::Ok) << result.detail;
            EXPECT_EQ(song.format, expected.format);
            EXPECT_EQ(song.frameCount, expected.frames);
            EXPECT_EQ(song.frames.size(), expected.frames * 16u);
            EXPECT_EQ(song.clockHz, expected.clockHz);
            EXPECT_EQ(song.frameRate, expected.frameRate);
            EXPECT_EQ(song.loopFrame, expected.loopFrame);
            EXPECT_EQ(song.drums.size(), expected.drums);
            EXPECT_EQ(song.attributes, expected.attributes);
            EXPECT_EQ(song.title, expected.title);
            EXPECT_FALSE(song.endMarkerMissing);
            EXPECT_EQ(song.storage.container, container);
            EXPECT_EQ(song.storage.lhaLevel, level);
            EXPECT_EQ(song.storage.method, method);
            if (first.frameCount == 0) {
                first = song;
                continue;
            }
            EXPECT_EQ(song.frames, first.frames);
            EXPECT_EQ(song.drums, first.drums);
            EXPECT_EQ(song.comment, first.comment);
        }
    }
}

// Texts and drums as the fixture songs were composed (tools/format_fixture_songs.cpp).
TEST(FormatFixtures, TextsAndDrumEncodings) {
    SongRecord ym5;
    ASSERT_EQ(readSongFile((kData + "ym5-timer-drums-60hz.ym").c_str(), ym5).error, SongReadError::Ok);
    EXPECT_EQ(ym5.author, "J\xF6rg \x1B[31mRed");
    EXPECT_EQ(ym5.comment, "line one\nline two");
    ASSERT_EQ(ym5.drums.size(), 3u);
    EXPECT_EQ(ym5.drums[0].size(), 400u);
    EXPECT_EQ(ym5.drums[2].size(), 120u);

    // Signed drums come back to the zero line 128; 4-bit levels go through
    // the chip's curve (level 15 is 255, level 8 is 17).
    SongRecord signedDrums, fourBit;
    ASSERT_EQ(readSongFile((kData + "ym6-effects.ym").c_str(), signedDrums).error, SongReadError::Ok);
    ASSERT_EQ(readSongFile((kData + "ym6-4bit-drums.ym").c_str(), fourBit).error, SongReadError::Ok);
    int nearZeroLine = 0;
    for (uint8_t b : signedDrums.drums[0]) nearZeroLine += b >= 28 && b <= 228;
    EXPECT_EQ(nearZeroLine, 600);  // composed within 128 +- 100
    const uint8_t levels[] = {0, 0, 2, 2, 4, 6, 8, 11, 17, 23, 34, 47, 70, 101, 161, 255};
    for (uint8_t b : fourBit.drums[0])
        EXPECT_NE(std::find(std::begin(levels), std::end(levels), b), std::end(levels));
}

struct SharedCase {
    const char* file;
    SongReadError error;
};

// The shared archives: levels 1 and 2 and the stored method now read; the
// other methods, YM4 and the damaged files are refused, each in its own way.
const SharedCase kShared[] = {
    {"archives/base.lzh", SongReadError::Ok},
    {"archives/level1-lh5.lzh", SongReadError::Ok},
    {"archives/level2-lh5.lzh", SongReadError::Ok},
    {"archives/lh0-stored.lzh", SongReadError::Ok},
    {"archives/lh6.lzh", SongReadError::UnsupportedFormat},
    {"archives/lh7.lzh", SongReadError::UnsupportedFormat},
    {"archives/hdrsize-zero.lzh", SongReadError::DamagedArchive},
    {"archives/empty.lzh", SongReadError::UnknownFormat},
    {"archives/truncated-header.lzh", SongReadError::DamagedArchive},
    {"archives/truncated-data.lzh", SongReadError::DamagedArchive},
    {"archives/crc-altered.lzh", SongReadError::DepackingError},
    {"archives/damaged-data.lzh", SongReadError::DepackingError},
    {"archives/zero-size.lzh", SongReadError::DamagedSong},
    {"archives/notym-text.lzh", SongReadError::UnknownFormat},
    {"archives/notym-lowercase.lzh", SongReadError::UnknownFormat},
    {"archives/notym-ym4.lzh", SongReadError::UnsupportedFormat},
    {"archives/short-3.lzh", SongReadError::UnknownFormat},
    {"archives/noframes-4.lzh", SongReadError::DamagedSong},
    {"archives/noframes-17.lzh", SongReadError::DamagedSong},
    {"archives/frames-1.lzh", SongReadError::Ok},
    {"archives/trailing-1.lzh", SongReadError::Ok},
    {"archives/trailing-13.lzh", SongReadError::Ok},
    {"archives/large.lzh", SongReadError::Ok},
    {"archives/name-255.lzh", SongReadError::Ok},
    {"archives/bad-checksum.lzh", SongReadError::Ok},
    {"archives/two-members.lzh", SongReadError::Ok},
    {"songs/PA-PA-PA.ym", SongReadError::Ok},
    {"songs/own-ym2.ym", SongReadError::Ok},
    {"songs/PA-PA-PA.member", SongReadError::Ok},
    {"archives/no-such-file.lzh", SongReadError::CannotOpen},
};

TEST(FormatFixtures, SharedArchives) {
    if (!fs::exists(QUIBREL_SHARED_FIXTURES "/archives/base.lzh")) GTEST_SKIP() << "no shared fixtures";
    SongRecord base;
    ASSERT_EQ(readSongFile(QUIBREL_SHARED_FIXTURES "/archives/base.member", base).error, SongReadError::Ok);
    for (const SharedCase& c : kShared) {
        SCOPED_TRACE(c.file);
        SongRecord song;
        const std::string path = std::string(QUIBREL_SHARED_FIXTURES "/") + c.file;
        SongReadResult result = readSongFile(path.c_str(), song);
        EXPECT_EQ(result.error, c.error) << result.detail;
        // A failure says what is wrong and leaves no song behind.
        if (result.error != SongReadError::Ok) {
            EXPECT_FALSE(result.detail.empty());
            EXPECT_EQ(song.frameCount, 0u);
            EXPECT_TRUE(song.frames.empty());
        }
    }
    // The same member through levels 0, 1, 2 and the stored method.
    for (const char* file :
         {"base.lzh", "level1-lh5.lzh", "level2-lh5.lzh", "lh0-stored.lzh", "name-255.lzh"}) {
        SongRecord song;
        const std::string path = std::string(QUIBREL_SHARED_FIXTURES "/archives/") + file;
        ASSERT_EQ(readSongFile(path.c_str(), song).error, SongReadError::Ok) << file;
        EXPECT_EQ(song.frames, base.frames) << file;
        EXPECT_EQ(song.frameCount, 150u);
    }
}

// A summary (what info reads) checks the file as a whole read does: the
// same failure and detail for every damaged archive, and for a good song the
// same record but for its frames, which it leaves empty.
TEST(FormatFixtures, ASummaryIsTheWholeRecordWithoutItsFrames) {
    int songs = 0;
    for (const char* folder : {"/formats", "/archives"}) {
        for (const fs::directory_entry& entry :
             fs::directory_iterator(QUIBREL_TEST_DATA + std::string(folder))) {
            const std::string path = entry.path().string();
            // The members of hundreds of megabytes are the cli safety tests' to read whole.
            if (path.find("mib") != std::string::npos || path.find("2gb") != std::string::npos) continue;
            SCOPED_TRACE(path);
            SongRecord whole;
            SongRecord summary;
            const SongReadResult wholeResult = readSongFile(path.c_str(), whole);
            const SongReadResult summaryResult = readSongFile(path.c_str(), summary, SongReadDepth::Summary);
            EXPECT_EQ(summaryResult.error, wholeResult.error);
            EXPECT_EQ(summaryResult.detail, wholeResult.detail);
            EXPECT_TRUE(summary.frames.empty());
            if (wholeResult.error != SongReadError::Ok) continue;
            ++songs;
            EXPECT_EQ(summary.format, whole.format);
            EXPECT_EQ(summary.frameCount, whole.frameCount);
            EXPECT_EQ(summary.frameCount * 16ull, whole.frames.size());
            EXPECT_EQ(summary.clockHz, whole.clockHz);
            EXPECT_EQ(summary.frameRate, whole.frameRate);
            EXPECT_EQ(summary.loopFrame, whole.loopFrame);
            EXPECT_EQ(summary.attributes, whole.attributes);
            EXPECT_EQ(summary.drums, whole.drums);
            EXPECT_EQ(summary.title, whole.title);
            EXPECT_EQ(summary.author, whole.author);
            EXPECT_EQ(summary.comment, whole.comment);
            EXPECT_EQ(summary.endMarkerMissing, whole.endMarkerMissing);
            EXPECT_EQ(summary.storage.container, whole.storage.container);
            EXPECT_EQ(summary.storage.lhaLevel, whole.storage.lhaLevel);
            EXPECT_EQ(summary.storage.method, whole.storage.method);
            EXPECT_EQ(summary.storage.memberBytes, whole.storage.memberBytes);
        }
    }
    // Both kinds of file met: songs that read, and damaged ones (the archives).
    EXPECT_GE(songs, 10);
    // A whole read after a summary lays its frames out again.
    SongRecord after;
    ASSERT_EQ(readSongFile((kData + "ym5-plain.ym").c_str(), after).error, SongReadError::Ok);
    EXPECT_EQ(after.frames.size(), after.frameCount * 16ull);
}

}  // namespace
