// LHA archive reader and loadSong: header fields, sizes, results and
// out-parameters, from files and from memory alike, and every truncation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "loader/load_song.h"
#include "loader/lha_archive.h"
#include "tests/loader/lh5_stream_writer.h"
#include "tests/loader/test_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes threeFrames() {
    Bytes dump(42);
    // The values run from 0 to 205 without wrapping, so all 42 bytes differ and a misplaced byte
    // shows up.
    for (size_t i = 0; i < dump.size(); ++i) dump[i] = static_cast<uint8_t>(i * 5);
    return ymMember("YM3!", dump);
}

struct Read {
    LoadError result;
    Bytes member;
};

// Reads through a file and from memory; both must agree, and a failure must
// leave the out-parameters at 0 and null.
Read readBoth(const Bytes& archive, const std::string& name) {
    // Size and pointer start with values that a failed read must not leave behind; with 0 and null
    // a missing reset would go unnoticed.
    int32_t size = -1;
    uint8_t* buffer = reinterpret_cast<uint8_t*>(&size);
    LoadError fromFile = readLhaArchive(writeTempFile(archive, name).c_str(), &size, &buffer);
    Read read{fromFile, {}};
    if (fromFile == LoadError::Ok) {
        // The bytes are copied out because the buffer belongs to the caller and is freed below. On
        // failure it is expected to be null, which delete[] accepts.
        read.member.assign(buffer, buffer + size);
    } else {
        EXPECT_TRUE(size == 0 && buffer == nullptr) << name;
    }
    delete[] buffer;
    // size is spoiled again so that the read from memory has to set it itself.
    size = -1;
    LoadError fromMemory = readLhaArchiveFromMemory(archive.data(), archive.size(), &size, &buffer);
    EXPECT_EQ(fromMemory, fromFile) << name;
    if (fromMemory != LoadError::Ok) {
        EXPECT_TRUE(size == 0 && buffer == nullptr) << name;
    }
    delete[] buffer;
    return read;
}

// Every field that can be derived stays at -1, so a test may change one and lhaBytes still
// computes the others.
LhaArchive validArchive() {
    LhaArchive a;
    a.member = threeFrames();
    a.packed = lh5Pack(a.member);
    return a;
}

}  // namespace

TEST(ReadLhaArchive, HeaderFieldsDecideTheResult) {
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // needs no std::function.
        void (*edit)(LhaArchive&);
        LoadError expected;
    };
    // Each edit is made before the header is written, so the other fields follow it: with "-lh6-"
    // the checksum is summed over the new method, and the method alone decides the result. The
    // size fields are 64-bit, so 0xFFFFFFFF stays distinct from the -1 that means derived.
    const Case cases[] = {
        {"valid", [](LhaArchive&) {}, LoadError::Ok},
        {"checksum-wrong", [](LhaArchive& a) { a.checksum = 0x33; }, LoadError::Ok},
        {"name-255", [](LhaArchive& a) { a.name.assign(255, 'n'); }, LoadError::Ok},
        {"name-empty", [](LhaArchive& a) { a.name.clear(); }, LoadError::Ok},
        {"header-size-0", [](LhaArchive& a) { a.headerSize = 0; }, LoadError::Corrupted},
        {"level-1", [](LhaArchive& a) { a.level = 1; }, LoadError::Corrupted},
        {"level-2", [](LhaArchive& a) { a.level = 2; }, LoadError::Corrupted},
        {"lh0", [](LhaArchive& a) { a.method = "-lh0-"; }, LoadError::Corrupted},
        {"lh6", [](LhaArchive& a) { a.method = "-lh6-"; }, LoadError::Corrupted},
        {"lh7", [](LhaArchive& a) { a.method = "-lh7-"; }, LoadError::Corrupted},
        {"upper-case", [](LhaArchive& a) { a.method = "-LH5-"; }, LoadError::Corrupted},
        {"packed-4g", [](LhaArchive& a) { a.packedSize = 0xFFFFFFFF; }, LoadError::Corrupted},
        {"unpacked-0", [](LhaArchive& a) { a.unpackedSize = 0; }, LoadError::OutOfMemory},
        {"unpacked-2g", [](LhaArchive& a) { a.unpackedSize = 0x80000000; }, LoadError::OutOfMemory},
        {"unpacked-4g", [](LhaArchive& a) { a.unpackedSize = 0xFFFFFFFF; }, LoadError::OutOfMemory},
        {"crc-wrong", [](LhaArchive& a) { a.crc = 0x1234; }, LoadError::DepackingError},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh archive, so edits don't add up.
        LhaArchive a = validArchive();
        c.edit(a);
        Read read = readBoth(lhaBytes(a), c.name);
        EXPECT_EQ(read.result, c.expected) << c.name;
        // Failed reads need no check here, as readBoth has already tested their size and buffer.
        if (c.expected == LoadError::Ok) {
            EXPECT_EQ(read.member, threeFrames()) << c.name;
        }
    }
}

TEST(ReadLhaArchive, NothingBehindTheFirstMemberIsRead) {
    Bytes archive = lhaBytes(validArchive());
    Bytes second = archive;
    // A header size of 0 gives Corrupted in the table above, so a reader that went on to this
    // member would show it.
    second[0] = 0;  // a second member that would not even load
    Bytes both = archive;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(readBoth(both, "two-members").member, threeFrames());
    Bytes junk = archive;
    junk.resize(junk.size() + 100, 0xEE);
    EXPECT_EQ(readBoth(junk, "junk-behind").member, threeFrames());
}

TEST(ReadLhaArchive, FileThatCannotBeOpenedIsNotFound) {
    // Neither value is what the reader should leave, so the checks below prove that both were
    // reset.
    int32_t size = 77;
    uint8_t* buffer = reinterpret_cast<uint8_t*>(&size);
    std::string path = testing::TempDir() + "quibrel-loader-does-not-exist.lzh";
    EXPECT_EQ(readLhaArchive(path.c_str(), &size, &buffer), LoadError::NotFound);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(buffer, nullptr);
}

TEST(ReadLhaArchive, EveryTruncationIsCorrupted) {
    // Short files, from empty to one byte short of the whole: the header
    // rules give Corrupted, and so do packed bytes that the file lacks.
    Bytes archive = lhaBytes(validArchive());
    // Length 0 is included, so the empty file is read from disk and from memory too.
    for (size_t length = 0; length < archive.size(); ++length) {
        Bytes cut(archive.begin(), archive.begin() + length);
        EXPECT_EQ(readBoth(cut, "cut").result, LoadError::Corrupted) << length;
    }
    // The uncut archive loads, which shows that the failures in the loop come from the cut and not
    // from the archive.
    EXPECT_EQ(readBoth(archive, "whole").result, LoadError::Ok);
}

TEST(ReadLhaArchive, EveryTruncationOfTheFixturesIsCorrupted) {
    std::vector<std::string> paths = {std::string(QUIBREL_TEST_DATA) + "/archives/many-blocks.lzh"};
    std::string shared = QUIBREL_SHARED_FIXTURES;
    // The shared fixtures are optional: without that folder only the test data's own archive is
    // cut.
    if (fileExists(shared)) {
        paths.push_back(shared + "/archives/base.lzh");
        paths.push_back(shared + "/songs/own-ym2.ym");
    }
    for (const std::string& path : paths) {
        Bytes archive = readFileBytes(path);
        // The name length is read at index 21 below; stopping here keeps a short or missing
        // fixture from being indexed past its end.
        ASSERT_GT(archive.size(), 22u) << path;
        // Header, name, CRC and packed bytes; an end-of-archive byte may follow.
        size_t packedSize = archive[7] | archive[8] << 8 | archive[9] << 16 | archive[10] << 24;
        // 24 is the 22 bytes up to and including the name length, plus two CRC bytes behind the
        // name. With the name "song.bin" the packed bytes start at 24 + 8 = 32.
        size_t memberEnd = 24 + archive[21] + packedSize;
        // The upper bound is included, so each fixture is also read whole. Only the memory reader
        // is used, which avoids writing a file for every length.
        for (size_t length = 0; length <= archive.size(); ++length) {
            int32_t size = 0;
            uint8_t* buffer = nullptr;
            LoadError result = readLhaArchiveFromMemory(archive.data(), length, &size, &buffer);
            delete[] buffer;
            // Cuts at or behind memberEnd lose only bytes that follow the first member, so they
            // must still load.
            EXPECT_EQ(result, length < memberEnd ? LoadError::Corrupted : LoadError::Ok)
                << path << " cut to " << length;
        }
    }
}

TEST(LoadSong, LoadsAndAFailedLoadLeavesNoSong) {
    auto chip = std::make_unique<ChipEmulator>();
    SongImage song;
    // A nonzero start makes the reset to 0 visible after the load.
    chip->songPosition = 28;
    std::string good = writeTempFile(lhaBytes(validArchive()), "good.lzh");
    ASSERT_EQ(loadSong(*chip, song, good.c_str()), LoadError::Ok);
    // The 46-byte member loses its four magic bytes, which leaves three frames of 14.
    EXPECT_EQ(song.byteSize, 42);
    EXPECT_EQ(song.format, SongFormat::Ym3);
    EXPECT_EQ(chip->songPosition, 0);
    // The same file again gives the same song.
    Bytes first(song.frames, song.frames + song.byteSize);
    ASSERT_EQ(loadSong(*chip, song, good.c_str()), LoadError::Ok);
    EXPECT_EQ(Bytes(song.frames, song.frames + song.byteSize), first);
    EXPECT_EQ(song.format, SongFormat::Ym3);

    struct Case {
        std::string path;
        LoadError expected;
    };
    LhaArchive badCrc = validArchive();
    // 0 counts as a given CRC, since only negative values are derived.
    badCrc.crc = 0;
    LhaArchive notYm = validArchive();
    notYm.member[0] = 'y';
    // The member has to be packed again after the change. lhaBytes takes the CRC from the changed
    // member, so depacking succeeds and only the magic is wrong.
    notYm.packed = lh5Pack(notYm.member);
    for (const Case& c : {Case{testing::TempDir() + "quibrel-loader-missing", LoadError::NotFound},
                          Case{writeTempFile(lhaBytes(badCrc), "bad-crc.lzh"), LoadError::DepackingError},
                          Case{writeTempFile(lhaBytes(notYm), "not-ym.lzh"), LoadError::BadFormat}}) {
        // A good song is loaded before each failure, so the null frames below show that the failed
        // load cleared it.
        ASSERT_EQ(loadSong(*chip, song, good.c_str()), LoadError::Ok);
        EXPECT_EQ(loadSong(*chip, song, c.path.c_str()), c.expected) << c.path;
        EXPECT_EQ(song.frames, nullptr);
        EXPECT_EQ(song.byteSize, 0);
    }
}
