// Our Pack-Ice packer against our Pack-Ice unpacker: every input comes back
// byte for byte, the stream says what the format says (a hand-made file
// unpacks), and damaged data fail with words, never reading or writing
// outside their buffers.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "packer/ice_packer.h"
#include "sndh/ice_unpack.h"
#include "sndh/read_sndh.h"

namespace {

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> randomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// Words from a small alphabet: many references of every length and distance.
std::vector<uint8_t> repetitiveText(size_t size) {
    std::mt19937 random(7);
    std::vector<uint8_t> bytes;
    while (bytes.size() < size) bytes.push_back(static_cast<uint8_t>("abcabdabeabcfg  "[random() % 16]));
    return bytes;
}

// A run longer than the longest reference, and stretches of literals of
// every length code between repeats.
std::vector<uint8_t> runsAndLiterals() {
    std::vector<uint8_t> bytes(3000, 0x55);
    size_t seed = 1;
    for (size_t literals : {1, 2, 4, 5, 7, 8, 14, 15, 269, 270, 1000}) {
        const std::vector<uint8_t> stretch = randomBytes(literals, static_cast<uint32_t>(seed++));
        bytes.insert(bytes.end(), stretch.begin(), stretch.end());
        bytes.insert(bytes.end(), {9, 9, 9, 9});
    }
    return bytes;
}

// "ABAB" packed by hand (see AStreamMadeByHand); `last` is the last byte
// consumed, whose sixth bit is the picture flag.
std::vector<uint8_t> handMade(uint8_t last = 0x10) {
    return {'I', 'C', 'E', '!', 0, 0, 0, 17, 0, 0, 0, 4, last, 'A', 'B', 0xC0, 0x80, 0xFF, 0xFF};
}

}  // namespace

TEST(IcePack, RoundTrips) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"one byte", {0x42}},
        {"two bytes", {0x00, 0xFF}},
        {"a pair repeated", {7, 7, 7}},
        {"a long run", std::vector<uint8_t>(70000, 0xAA)},
        {"random", randomBytes(50000, 3)},
        {"text", repetitiveText(40000)},
        {"runs and literals", runsAndLiterals()},
        {"an SNDH song", fileBytes(std::string(QUIBREL_TEST_DATA) + "/sndh/busy-replay.sndh")},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        std::vector<uint8_t> packed;
        ASSERT_EQ(icePack(c.bytes.data(), c.bytes.size(), packed), IcePackError::Ok) << c.name;
        ASSERT_TRUE(isIcePacked(packed.data(), packed.size())) << c.name;
        std::vector<uint8_t> unpacked;
        std::string failure;
        ASSERT_TRUE(iceUnpack(packed.data(), packed.size(), c.bytes.size(), unpacked, failure))
            << c.name << ": " << failure;
        EXPECT_EQ(unpacked, c.bytes) << c.name;
    }
}

TEST(IcePack, RepeatsPackSmallAndTheHeaderSaysBothLengths) {
    const std::vector<uint8_t> run(70000, 0xAA);
    std::vector<uint8_t> packed;
    ASSERT_EQ(icePack(run.data(), run.size(), packed), IcePackError::Ok);
    EXPECT_LT(packed.size(), run.size() / 300);
    const std::vector<uint8_t> header = {'I', 'C', 'E',  '!', 0, 0, 0, static_cast<uint8_t>(packed.size()),
                                         0,   1,   0x11, 0x70};
    EXPECT_EQ(std::vector<uint8_t>(packed.begin(), packed.begin() + 12), header);
}

TEST(IcePack, NothingIsNotPacked) {
    std::vector<uint8_t> packed{1};
    EXPECT_EQ(icePack(nullptr, 0, packed), IcePackError::Empty);
    EXPECT_TRUE(packed.empty());
}

// Written by hand from the format. Read from the end: $80 (the first bit
// buffer, only its marker); $C0, bits 1100 (two literals), then 0 (a
// reference of 2), 0 000001 (distance 2) and the first two of those bits;
// the literals "B" and "A" (the output is filled from its end); $10, the
// rest of the distance 0001, then 0 (no literals: the output is full) and 0
// (no picture). The bytes past the packed length are not read.
TEST(IceUnpack, AStreamMadeByHand) {
    const std::vector<uint8_t> file = handMade();
    std::vector<uint8_t> out;
    std::string failure;
    ASSERT_TRUE(iceUnpack(file.data(), file.size(), 100, out, failure)) << failure;
    EXPECT_EQ(std::string(out.begin(), out.end()), "ABAB");
}

// Damaged data: each fails with words; none reads past the packed length
// (the bytes after it are left out of the buffer handed over).
TEST(IceUnpack, DamagedDataFail) {
    const std::vector<uint8_t> song = fileBytes(std::string(QUIBREL_TEST_DATA) + "/sndh/vbl-frames.sndh");
    std::vector<uint8_t> packed;
    ASSERT_EQ(icePack(song.data(), song.size(), packed), IcePackError::Ok);
    const auto withLong = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = packed;
        for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
        return bytes;
    };
    std::vector<uint8_t> older = packed;
    older[1] = 'c';
    older[2] = 'e';
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t largest;
    } cases[] = {
        {"cut short", std::vector<uint8_t>(packed.begin(), packed.end() - 1), 1u << 20},
        {"a packed length past the file", withLong(4, static_cast<uint32_t>(packed.size() + 1)), 1u << 20},
        {"an unpacked length too long", withLong(8, static_cast<uint32_t>(song.size() + 1)), 1u << 20},
        {"an unpacked length too short", withLong(8, static_cast<uint32_t>(song.size() - 1)), 1u << 20},
        {"an unpacked length of 0", withLong(8, 0), 1u << 20},
        {"larger than allowed", packed, song.size() - 1},
        {"random bytes",
         [] {
             std::vector<uint8_t> bytes = randomBytes(300, 11);
             bytes[0] = 'I', bytes[1] = 'C', bytes[2] = 'E', bytes[3] = '!';
             bytes[4] = 0, bytes[5] = 0, bytes[6] = 1, bytes[7] = 44;
             bytes[8] = 0, bytes[9] = 0, bytes[10] = 0x10, bytes[11] = 0;
             return bytes;
         }(),
         1u << 20},
        {"an older Pack-Ice", older, 1u << 20},
        {"the picture mode", handMade(0x14), 1u << 20},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes(c.bytes);  // exactly the file: the sanitizers see any overrun
        std::vector<uint8_t> out{1, 2, 3};
        std::string failure;
        EXPECT_FALSE(iceUnpack(bytes.data(), bytes.size(), c.largest, out, failure)) << c.name;
        EXPECT_FALSE(failure.empty()) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
    }
}

// The packed fixture made by make-sndh-fixtures.sh is the unpacked one.
TEST(IcePack, PackedFixtureReadsAsTheUnpackedOne) {
    const std::string dir = std::string(QUIBREL_TEST_DATA) + "/sndh/";
    const std::vector<uint8_t> plain = fileBytes(dir + "vbl-frames.sndh");
    const std::vector<uint8_t> packed = fileBytes(dir + "vbl-frames-ice.sndh");
    ASSERT_TRUE(isIcePacked(packed.data(), packed.size()));
    SndhSong fromPlain;
    SndhSong fromPacked;
    ASSERT_EQ(readSndh(plain.data(), plain.size(), fromPlain).error, SndhError::Ok);
    const SndhReadResult result = readSndh(packed.data(), packed.size(), fromPacked);
    ASSERT_EQ(result.error, SndhError::Ok) << result.detail;
    EXPECT_TRUE(fromPacked.icePacked);
    EXPECT_FALSE(fromPlain.icePacked);
    EXPECT_EQ(fromPacked.program, plain);
    EXPECT_EQ(fromPacked.title, fromPlain.title);
    EXPECT_EQ(fromPacked.composer, fromPlain.composer);
    EXPECT_EQ(fromPacked.tick.hz, fromPlain.tick.hz);
    EXPECT_EQ(fromPacked.tick.timer, fromPlain.tick.timer);
    EXPECT_EQ(fromPacked.subtunes.size(), fromPlain.subtunes.size());
    EXPECT_EQ(fromPacked.playAt, fromPlain.playAt);
}
