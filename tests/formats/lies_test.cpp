// Every header field of a YM5/YM6 member can lie: each lie gives its own
// clear message and no song, never a crash or an allocation the member
// cannot justify. A missing "End!" alone does not stop a whole song.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formats/read_song.h"
#include "tools/ym_song_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A whole YM6 song: two drums, texts, 10 frames, interleaved.
Ym56Song validSong() {
    Ym56Song song;
    // The sizes 40 and 20 are counted on elsewhere: kTextsAt adds them up, and the drum size lie
    // writes at end + 44, which is the first drum's 4-byte size plus its 40 bytes. Change a drum
    // here and both must follow.
    song.drums = {Bytes(40, 130), Bytes(20, 120)};
    song.title = "Title";
    song.author = "Author";
    song.comment = "Comment";
    song.frames.assign(10, Frame16{});
    // Register 0 numbers the frames from 1 to 10 and the other registers stay 0, so a frame read
    // from the wrong place shows up as a wrong number.
    for (int i = 0; i < 10; ++i) song.frames[i][0] = static_cast<uint8_t>(i + 1);
    song.loopFrame = 3;
    return song;
}

// Where the texts start: after the header and the two drums.
constexpr size_t kTextsAt = Ym56Offsets::end + 4 + 40 + 4 + 20;

// One damaged member and the failure it must give. The member is a function, so its bytes are
// built when the test reaches the case, not while the table is initialised.
struct Lie {
    const char* what;
    std::function<Bytes()> member;
    SongReadError error;
    const char* detail;  // a phrase the message must contain
};

// Each call starts from a fresh valid member, so an edit is the only thing wrong with it and one
// case cannot spoil the next.
Bytes edited(const std::function<void(Bytes&)>& edit) {
    Bytes bytes = ym56MemberBytes(validSong());
    edit(bytes);
    return bytes;
}

// The values sit just past what the valid song can bear, or far past it. Eleven frames need 11 x
// 16 = 176 bytes, while 160 bytes of frames and the 4-byte end marker leave 164. Loop frame 10 is
// the first beyond frames 0 to 9. Attributes 0x81 keep the valid low bit, so the message must name
// 0x80 alone. Cutting at kTextsAt + 3 leaves "Tit"; cutting at + 6 + 7 + 4 passes "Title" and
// "Author" with their zeros and leaves "Comm".
const Lie kLies[] = {
    {"frame count beyond the data",
     [] { return edited([](Bytes& b) { putBigEndian(b, Ym56Offsets::frameCount, 11, 4); }); },
     SongReadError::DamagedSong, "frame count 11 needs 176 bytes"},
    {"huge frame count",
     [] { return edited([](Bytes& b) { putBigEndian(b, Ym56Offsets::frameCount, 0xFFFFFFFF, 4); }); },
     SongReadError::DamagedSong, "frame count 4294967295"},
    {"no frames", [] { return edited([](Bytes& b) { putBigEndian(b, Ym56Offsets::frameCount, 0, 4); }); },
     SongReadError::DamagedSong, "no frames"},
    {"drum size beyond the file",
     [] { return edited([](Bytes& b) { putBigEndian(b, Ym56Offsets::end + 44, 100000, 4); }); },
     SongReadError::DamagedSong, "drum 1 declares 100000 bytes"},
    {"huge drum count",
     [] { return edited([](Bytes& b) { putBigEndian(b, Ym56Offsets::drumCount, 65535, 2); }); },
     SongReadError::DamagedSong, "drum count 65535 cannot fit"},
    {"song name without its zero", [] { return edited([](Bytes& b) { b.resize(kTextsAt + 3); }); },
     SongReadError::DamagedSong, "song name has no terminating zero"},
    {"comment without its zero", [] { return edited([](Bytes& b) { b.resize(kTextsAt + 6 + 7 + 4); }); },
     SongReadError::DamagedSong, "comment has no terminating zero"},
    {"clock of 0", [] { return edited([](Bytes& b) { putBigEndian(b, Ym56Offsets::clock, 0, 4); }); },
     SongReadError::DamagedSong, "chip clock is 0 Hz"},
    {"clock above 5 MHz",
     [] { return edited([](Bytes& b) { putBigEndian(b, Ym56Offsets::clock, 40000000, 4); }); },
     SongReadError::DamagedSong, "40000000 Hz is above 5 MHz"},
    {"rate of 0", [] { return edited([](Bytes& b) { putBigEndian(b, Ym56Offsets::frameRate, 0, 2); }); },
     SongReadError::DamagedSong, "frame rate is 0 Hz"},
    {"rate above the sample rate",
     [] { return edited([](Bytes& b) { putBigEndian(b, Ym56Offsets::frameRate, 30000, 2); }); },
     SongReadError::DamagedSong, "30000 Hz is above 22050 Hz"},
    {"loop frame past the end",
     [] { return edited([](Bytes& b) { putBigEndian(b, Ym56Offsets::loopFrame, 10, 4); }); },
     SongReadError::DamagedSong, "loop frame 10 lies past the song's 10 frames"},
    {"attribute bits that mean nothing",
     [] { return edited([](Bytes& b) { putBigEndian(b, Ym56Offsets::attributes, 0x81, 4); }); },
     SongReadError::DamagedSong, "attribute bits 0x80 mean nothing"},
    {"extra data beyond the file",
     [] { return edited([](Bytes& b) { putBigEndian(b, Ym56Offsets::extraSize, 60000, 2); }); },
     SongReadError::DamagedSong, "extra data (60000 bytes)"},
    {"header cut short", [] { return edited([](Bytes& b) { b.resize(20); }); }, SongReadError::DamagedSong,
     "header is cut short"},
    {"YM4", [] { return edited([](Bytes& b) { b[2] = '4'; }); }, SongReadError::UnsupportedFormat,
     "YM4 is not supported"},
    {"mixed samples", [] { return edited([](Bytes& b) { b[0] = 'M', b[1] = 'I', b[2] = 'X', b[3] = '1'; }); },
     SongReadError::UnsupportedFormat, "mixed sample format (MIX1)"},
    {"tracker", [] { return edited([](Bytes& b) { b[0] = 'Y', b[1] = 'M', b[2] = 'T', b[3] = '2'; }); },
     SongReadError::UnsupportedFormat, "tracker format YMT2"},
    {"unknown magic", [] { return edited([](Bytes& b) { b[3] = '?'; }); }, SongReadError::UnknownFormat,
     "unknown magic"},
    {"YM3b without its loop frame", [] { return Bytes{'Y', 'M', '3', 'b', 1, 2, 3}; },
     SongReadError::DamagedSong, "ends before its loop frame"},
    {"YM3 without a whole frame", [] { return Bytes{'Y', 'M', '3', '!', 1, 2, 3}; },
     SongReadError::DamagedSong, "no whole frame"},
};

TEST(FormatLies, EachLieIsNamed) {
    for (const Lie& lie : kLies) {
        SCOPED_TRACE(lie.what);
        const Bytes member = lie.member();
        SongRecord song;
        // Stale text put in beforehand shows that a failed read clears the caller's record instead
        // of merely not filling it.
        song.title = "left over";
        SongReadResult result = readSongBytes(member.data(), member.size(), song);
        EXPECT_EQ(result.error, lie.error);
        // Many lies share the error DamagedSong, so the phrase is what proves that the intended
        // check refused the member and not an earlier one.
        EXPECT_NE(result.detail.find(lie.detail), std::string::npos) << result.detail;
        EXPECT_EQ(song.frameCount, 0u);
        EXPECT_TRUE(song.title.empty());
    }
}

// The baseline for the lies: the unedited member must read, or a refusal above would say nothing
// about its edit.
TEST(FormatLies, TheValidSongReads) {
    const Bytes member = ym56MemberBytes(validSong());
    SongRecord song;
    ASSERT_EQ(readSongBytes(member.data(), member.size(), song).error, SongReadError::Ok);
    EXPECT_EQ(song.frameCount, 10u);
    EXPECT_EQ(song.loopFrame, 3u);
    EXPECT_EQ(song.author, "Author");
    // Register 0 of the last frame: frame 9 starts at byte 16 x 9 = 144 and was given 9 + 1 = 10.
    EXPECT_EQ(song.frames[16 * 9], 10);
    EXPECT_FALSE(song.endMarkerMissing);
}

// A song that is whole but for its end marker plays; the record says so.
TEST(FormatLies, MissingEndMarkerAloneDoesNotStopTheSong) {
    // The number of marker bytes kept: 0 drops all four, 2 leaves "En". The resize relies on the
    // marker being the last four bytes of the member.
    for (size_t cut : {0, 2}) {
        Bytes member = ym56MemberBytes(validSong());
        member.resize(member.size() - 4 + cut);
        SongRecord song;
        SongReadResult result = readSongBytes(member.data(), member.size(), song);
        ASSERT_EQ(result.error, SongReadError::Ok) << result.detail;
        EXPECT_TRUE(song.endMarkerMissing);
        EXPECT_EQ(song.frameCount, 10u);
    }
    // Here the length is right and only the marker's last byte differs, so a check of the size
    // alone would miss it.
    Bytes wrongMarker = ym56MemberBytes(validSong());
    wrongMarker.back() = '?';
    SongRecord song;
    ASSERT_EQ(readSongBytes(wrongMarker.data(), wrongMarker.size(), song).error, SongReadError::Ok);
    EXPECT_TRUE(song.endMarkerMissing);
}

// Interleaved and frame-by-frame layouts of the same frames give one record.
TEST(FormatLies, BothLayoutsGiveTheSameFrames) {
    // Every byte gets its own value, i x 16 + r, from 0 to 159, which fits in a byte. Any mix-up
    // of frame and register therefore changes the result.
    Ym56Song song = validSong();
    for (int i = 0; i < 10; ++i)
        for (int r = 0; r < 16; ++r) song.frames[i][r] = static_cast<uint8_t>(i * 16 + r);
    SongRecord interleaved, byFrame;
    Bytes a = ym56MemberBytes(song);
    // The interleaved member has to be built before this line, since clearing the attributes
    // switches the same song to the frame-by-frame layout.
    song.attributes = 0;
    Bytes b = ym56MemberBytes(song);
    ASSERT_EQ(readSongBytes(a.data(), a.size(), interleaved).error, SongReadError::Ok);
    ASSERT_EQ(readSongBytes(b.data(), b.size(), byFrame).error, SongReadError::Ok);
    EXPECT_EQ(interleaved.frames, byFrame.frames);
    // Equal records could still both be wrong, so one byte is checked against its known value:
    // frame 7, register 5 gives 117. Left interleaved, that position would hold register 11 of
    // frame 7, which is 123.
    EXPECT_EQ(interleaved.frames[16 * 7 + 5], 7 * 16 + 5);
}

}  // namespace
