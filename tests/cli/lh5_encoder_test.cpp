// The lh5 packer and the LHA writer: what they pack comes back byte for byte
// through our decoder, our archive reader and (when installed) the
// independent lhasa; the header fields are exact; the packed size keeps up
// with the independent archiver that made the shared fixtures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "packer/lh5_encoder.h"
#include "packer/lha_writer.h"
#include "loader/lh5_decoder.h"
#include "loader/crc16.h"
#include "loader/lha_archive.h"
#include "tests/cli/song_members.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector rather than an error, so a missing output
// shows up as a failed comparison.
Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The C++ standard fixes the sequence of mt19937, so a given seed yields the same bytes on every
// platform and a failure can be repeated.
Bytes randomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// The pattern must not be empty, since its size is the divisor. The last copy is cut short when
// the size is not a multiple of it.
Bytes repeated(const Bytes& pattern, size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = pattern[i % pattern.size()];
    return bytes;
}

// Folds from the highest byte down: bytes 34 12 (hex) with width 2 give 0x12, then 0x1234. The
// caller keeps at + width within the vector, and width at 4 or less.
uint32_t readLittleEndian(const Bytes& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
    return value;
}

struct Sample {
    std::string name;
    Bytes bytes;
};

// Inputs that exercise literals only, distance-1 and distance-2 matches of
// every length, matches at the far end of the window, several blocks, and
// real register dumps.
std::vector<Sample> samples() {
    // Random bytes hold hardly any repeats of their own, so a copy of this block is matched 8192
    // bytes back, which is the full lh5 window.
    Bytes farRepeat = randomBytes(8192, 7);
    farRepeat.insert(farRepeat.end(), farRepeat.begin(), farRepeat.end());
    farRepeat.insert(farRepeat.end(), farRepeat.begin(), farRepeat.begin() + 5000);
    // The odd size 70001 makes the period 2 sample end in the middle of its pair, on 0x61.
    std::vector<Sample> list = {
        {"one byte", {0x42}},
        {"two bytes", {0x00, 0xFF}},
        {"random", randomBytes(100000, 1)},
        {"period 1", Bytes(70000, 0xAA)},
        {"period 2", repeated({0x61, 0x62}, 70001)},
        {"window distance", farRepeat},
        {"generated YM2 song", makeSongMember(SongFormat::Ym2, 3000, 4)},
    };
    fs::path fixtures(QUIBREL_SHARED_FIXTURES);
    // Fixtures that are not present are left out silently, so the generated samples still run
    // without them.
    for (const char* member : {"songs/PA-PA-PA.member", "songs/uranus.member", "songs/own-ym3.member",
                               "songs/own-ym2.member", "archives/frames-1.member"})
        if (fs::exists(fixtures / member)) list.push_back({member, readBytes(fixtures / member)});
    return list;
}

class PackerTest : public ::testing::Test {
protected:
    // The process id keeps test programs running at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("quibrel-pack-" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // Checks two lhasa paths, extraction to a directory and printing to standard output. The
    // archive must hold its member under the name member.bin. A failed ASSERT here leaves only
    // this helper, so the caller's loop goes on.
    void expectLhasaGivesBack(const fs::path& archive, const Bytes& member) {
        fs::path extracted = dir / "lhasa-x";
        // The directory is reused for each sample; without clearing it, the previous sample's
        // member.bin could be compared instead.
        fs::remove_all(extracted);
        fs::create_directories(extracted);
        std::string quiet = " >/dev/null 2>&1";
        ASSERT_EQ(std::system(("lhasa xqw=" + extracted.string() + " " + archive.string() + quiet).c_str()),
                  0);
        EXPECT_EQ(readBytes(extracted / "member.bin"), member);
        fs::path printed = dir / "lhasa-p";
        ASSERT_EQ(std::system(("lhasa pq " + archive.string() + " >" + printed.string()).c_str()), 0);
        EXPECT_EQ(readBytes(printed), member);
    }
};

TEST_F(PackerTest, EverySampleComesBackThroughEachDecoder) {
    bool haveLhasa = std::system("command -v lhasa >/dev/null 2>&1") == 0;
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        uint32_t size = static_cast<uint32_t>(sample.bytes.size());
        Bytes packed;
        ASSERT_EQ(lh5Encode(sample.bytes.data(), size, packed), 0);
        Bytes unpacked(size);
        // The bare stream carries neither length nor checksum, so both are handed to the decoder
        // here, along with a pointer into packed, which must stay alive during the call.
        PackedMember member{size, crc16(sample.bytes.data(), size), packed.data()};
        ASSERT_EQ(lh5Decode(member, static_cast<uint32_t>(packed.size()), unpacked.data()), 0);
        EXPECT_EQ(unpacked, sample.bytes);

        Bytes archive;
        ASSERT_EQ(buildLhaArchive("member.bin", sample.bytes.data(), size, archive), LhaWriteError::Ok);
        fs::path path = dir / "sample.lzh";
        writeBytes(path, archive);
        int32_t readSize = 0;
        uint8_t* buffer = nullptr;
        ASSERT_EQ(readLhaArchive(path.c_str(), &readSize, &buffer), LoadError::Ok);
        // The reader allocates the buffer and the test frees it. EXPECT, unlike ASSERT, does not
        // return on a mismatch, so the delete[] below still runs.
        EXPECT_EQ(Bytes(buffer, buffer + readSize), sample.bytes);
        delete[] buffer;
        if (haveLhasa) expectLhasaGivesBack(path, sample.bytes);
    }
    // Skipping comes after the loop so that our own decoder and reader have already checked every
    // sample.
    if (!haveLhasa) GTEST_SKIP() << "lhasa not installed: checked with our own decoder only";
}

TEST_F(PackerTest, TheLevelZeroHeaderFieldsAreExact) {
    Bytes data = makeSongMember(SongFormat::Ym3, 50, 1);
    Bytes archive;
    ASSERT_EQ(buildLhaArchive("tones.bin", data.data(), static_cast<uint32_t>(data.size()), archive),
              LhaWriteError::Ok);
    // The 24 bytes besides the name are 22 before it (size, sum, method, two sizes, time,
    // attribute, level, name length) and the 2-byte CRC after it; tones.bin adds 9, making 33.
    const size_t headerLength = 24 + 9;
    ASSERT_GT(archive.size(), headerLength);
    // The size byte leaves out itself and the checksum byte, so it is 31 here. The checksum below
    // covers those same 31 bytes, modulo 256.
    EXPECT_EQ(archive[0], headerLength - 2);
    uint8_t sum = 0;
    for (size_t i = 2; i < headerLength; ++i) sum = static_cast<uint8_t>(sum + archive[i]);
    EXPECT_EQ(archive[1], sum);
    EXPECT_EQ(std::string(archive.begin() + 2, archive.begin() + 7), "-lh5-");
    // Equality means the packed data runs to the end of the archive, with nothing written after
    // it.
    EXPECT_EQ(readLittleEndian(archive, 7, 4), archive.size() - headerLength);
    EXPECT_EQ(readLittleEndian(archive, 11, 4), data.size());
    // MS-DOS format with the date in the high half: 0x2821 is year 20 after 1980, month 1, day 1.
    // A fixed value keeps the output independent of the clock.
    EXPECT_EQ(readLittleEndian(archive, 15, 4), 0x28210000u);  // 2000-01-01 00:00:00
    EXPECT_EQ(archive[19], 0x20);
    EXPECT_EQ(archive[20], 0);
    EXPECT_EQ(archive[21], 9);
    EXPECT_EQ(std::string(archive.begin() + 22, archive.begin() + 31), "tones.bin");
    EXPECT_EQ(readLittleEndian(archive, 31, 2), crc16(data.data(), static_cast<uint32_t>(data.size())));

    // The size byte covers names up to 233 bytes; a longer one is refused.
    std::string longest(kLhaMaxNameLength, 'n');
    ASSERT_EQ(buildLhaArchive(longest.c_str(), data.data(), 10, archive), LhaWriteError::Ok);
    // 24 + 233 - 2 = 255, the largest value one byte can hold.
    EXPECT_EQ(archive[0], 255);
    EXPECT_EQ(buildLhaArchive((longest + "n").c_str(), data.data(), 10, archive), LhaWriteError::NameTooLong);
    // The vector still held the previous archive before the refused call, so this shows that a
    // refusal clears it.
    EXPECT_TRUE(archive.empty());
}

TEST(Lh5CodeLengths, AreCompleteAndNeverLongerThanSixteenBits) {
    uint32_t fibonacci[30];
    fibonacci[0] = fibonacci[1] = 1;
    for (int i = 2; i < 30; ++i) fibonacci[i] = fibonacci[i - 1] + fibonacci[i - 2];
    uint8_t lengths[30];
    // Unlimited, these frequencies would make a 29-bit code.
    lh5CodeLengths(fibonacci, 30, lengths);
    // A code of length n takes 2^(16-n) of the 65536 16-bit patterns. Lengths 1, 2, 2 take 32768 +
    // 16384 + 16384, exactly all; a smaller total would leave patterns unused, a larger one would
    // make codes overlap.
    uint32_t codePoints = 0;
    for (int s = 0; s < 30; ++s) {
        ASSERT_GE(lengths[s], 1);
        ASSERT_LE(lengths[s], 16);
        codePoints += 1u << (16 - lengths[s]);
        if (s > 0) {
            EXPECT_GE(lengths[s - 1], lengths[s]) << s;  // rarer never shorter
        }
    }
    EXPECT_EQ(codePoints, 65536u);

    // Merging the two rarest gives 1+1=2, 2+2=4, 4+4=8, so the ones lie 3 deep, the two 2 deep and
    // the four 1 deep. Unused symbols get length 0.
    const uint32_t small[6] = {1, 0, 1, 2, 4, 0};
    uint8_t smallLengths[6];
    lh5CodeLengths(small, 6, smallLengths);
    EXPECT_EQ(std::vector<uint8_t>(smallLengths, smallLengths + 6), (std::vector<uint8_t>{3, 0, 3, 2, 1, 0}));
}

TEST_F(PackerTest, PacksTheFixtureSongsAboutAsSmallAsTheIndependentArchiver) {
    fs::path fixtures(QUIBREL_SHARED_FIXTURES);
    std::vector<fs::path> archives;
    if (fs::is_directory(fixtures / "songs"))
        for (const auto& entry : fs::directory_iterator(fixtures / "songs"))
            if (entry.path().extension() == ".ym") archives.push_back(entry.path());
    if (fs::exists(fixtures / "archives/large.lzh")) archives.push_back(fixtures / "archives/large.lzh");
    if (archives.empty()) GTEST_SKIP() << "shared fixtures not present";
    for (const fs::path& path : archives) {
        SCOPED_TRACE(path.filename().string());
        int32_t size = 0;
        uint8_t* member = nullptr;
        ASSERT_EQ(readLhaArchive(path.c_str(), &size, &member), LoadError::Ok);
        Bytes packed;
        ASSERT_EQ(lh5Encode(member, static_cast<uint32_t>(size), packed), 0);
        delete[] member;
        // The packed-size field at offset 7 excludes the header, so stream is compared with
        // stream. If theirs is 1000 bytes, ours may reach about 1100.
        uint32_t theirs = readLittleEndian(readBytes(path), 7, 4);
        EXPECT_LE(packed.size(), theirs * 1.10) << "ours " << packed.size() << ", theirs " << theirs;
    }
}

}  // namespace
