// Song image: de-interleaving of the register streams, the accepted magics,
// the position reset and what a failed build leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "loader/load_song.h"
#include "loader/song_image.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A heap copy of magic + body, as buildSongImage takes it.
uint8_t* memberOf(const char* magic, size_t magicLength, const Bytes& body, int32_t* size) {
    *size = static_cast<int32_t>(magicLength + body.size());
    // The test itself does not free this block; build passes it on to buildSongImage. With no
    // magic and no body it is a zero-length allocation, which is still a non-null pointer.
    uint8_t* m = new uint8_t[*size];
    std::memcpy(m, magic, magicLength);
    // An empty vector's data() may be null, and memcpy must not be given null even for 0 bytes.
    if (!body.empty()) std::memcpy(m + magicLength, body.data(), body.size());
    return m;
}

Bytes countingBytes(size_t n) {
    Bytes b(n);
    // 7 is odd, so the values repeat only after 256 bytes. The longest dump here has 14 * 5 + 7 =
    // 77, so every byte in it is distinct and identifies its source.
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
    return b;
}

struct SongImageTest : testing::Test {
    std::unique_ptr<ChipEmulator> chip = std::make_unique<ChipEmulator>();
    SongImage song;
    // Runs after a failed ASSERT as well, so a song still loaded at that point is released.
    void TearDown() override { releaseSong(song); }

    LoadError build(const char* magic, size_t magicLength, const Bytes& body) {
        int32_t size = 0;
        uint8_t* member = memberOf(magic, magicLength, body, &size);
        return buildSongImage(*chip, song, member, size);
    }
};

}  // namespace

TEST_F(SongImageTest, StreamsBecomeFramesAndTrailingBytesAreIgnored) {
    struct Case {
        const char* magic;
        SongFormat format;
        int frames;
        int trailing;
    };
    // The trailing counts include 13 behind a single frame, one byte short of a second, which must
    // not be rounded up.
    for (const Case& c : {Case{"YM2!", SongFormat::Ym2, 3, 0}, Case{"YM3!", SongFormat::Ym3, 3, 1},
                          Case{"YM3!", SongFormat::Ym3, 1, 13}, Case{"YM2!", SongFormat::Ym2, 5, 7}}) {
        Bytes dump = countingBytes(14 * c.frames + c.trailing);
        ASSERT_EQ(build(c.magic, 4, dump), LoadError::Ok);
        EXPECT_EQ(song.format, c.format);
        ASSERT_EQ(song.byteSize, 14 * c.frames);
        // The dump holds one stream per register, each c.frames long, while the song holds 14
        // registers per frame. With 3 frames, register 2 of frame 1 comes from dump[7] and lands
        // in frames[16].
        for (int j = 0; j < c.frames; ++j)
            for (int r = 0; r < 14; ++r)
                ASSERT_EQ(song.frames[14 * j + r], dump[r * c.frames + j]) << j << ' ' << r;
    }
}

TEST_F(SongImageTest, AnythingButTheTwoExactMagicsIsABadFormat) {
    struct Case {
        const char* magic;
        // The length is given apart from the text so that members shorter than a magic can be
        // built, down to an empty one.
        size_t length;
    };
    for (const Case& c : {Case{"ym3!", 4}, Case{"YM4!", 4}, Case{"YM3?", 4}, Case{"YN2!", 4}, Case{"Ym2!", 4},
                          Case{"YM3", 3}, Case{"", 0}}) {
        // A song loaded before is gone afterwards.
        ASSERT_EQ(build("YM3!", 4, countingBytes(14)), LoadError::Ok);
        // Four-byte magics get 28 bytes, two whole frames, so only the magic can be at fault. The
        // shorter ones get no body, as its bytes would fill up the magic.
        EXPECT_EQ(build(c.magic, c.length, countingBytes(c.length == 4 ? 28 : 0)), LoadError::BadFormat)
            << c.magic;
        EXPECT_EQ(song.frames, nullptr);
        EXPECT_EQ(song.byteSize, 0);
    }
}

TEST_F(SongImageTest, AMemberWithoutOneWholeFrameIsABadFormat) {
    // 13 is the largest dump that still lacks a whole 14-byte frame.
    for (size_t dumpBytes : {0, 1, 13}) {
        EXPECT_EQ(build("YM3!", 4, countingBytes(dumpBytes)), LoadError::BadFormat) << dumpBytes;
        EXPECT_EQ(song.frames, nullptr);
    }
}

TEST_F(SongImageTest, ResetsThePlayingPositionAndNothingElse) {
    // The first three fields must return to 0 and the registers must survive, so all of them start
    // with nonzero values that tell a reset from no change.
    chip->songPosition = 140;
    chip->frameSampleCount = 200;
    chip->envelopePosition = 12345;
    chip->registers.voices[2].volume = 13;
    chip->registers.voices[2].drumActive = 1;
    chip->registers.voices[0].periodLow = 0x55;
    chip->registers.mixer = 0x38;
    chip->registers.envelopeShape = 10;
    ASSERT_EQ(build("YM2!", 4, countingBytes(42)), LoadError::Ok);
    EXPECT_EQ(chip->songPosition, 0);
    EXPECT_EQ(chip->frameSampleCount, 0);
    EXPECT_EQ(chip->envelopePosition, 0u);
    EXPECT_EQ(chip->registers.voices[2].volume, 13);
    EXPECT_EQ(chip->registers.voices[2].drumActive, 1);
    EXPECT_EQ(chip->registers.voices[0].periodLow, 0x55);
    EXPECT_EQ(chip->registers.mixer, 0x38);
    EXPECT_EQ(chip->registers.envelopeShape, 10);
}

TEST(LoadErrorText, EachResultHasItsText) {
    EXPECT_STREQ(loadErrorText(LoadError::Ok), "No error.");
    EXPECT_STREQ(loadErrorText(LoadError::DepackingError), "YM File Depacking Error.");
    EXPECT_STREQ(loadErrorText(LoadError::BadFormat), "YM File has a bad Format.");
    EXPECT_STREQ(loadErrorText(LoadError::NotFound), "YM File Not Found.");
    EXPECT_STREQ(loadErrorText(LoadError::Corrupted), "YM File is corrupted.");
    EXPECT_STREQ(loadErrorText(LoadError::OutOfMemory), "YM Invalid error.");
    // A value without a text of its own gets the same text as OutOfMemory.
    EXPECT_STREQ(loadErrorText(static_cast<LoadError>(77)), "YM Invalid error.");
}
