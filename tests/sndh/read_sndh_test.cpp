// SNDH files read from bytes made here: every tag of a full header, the
// defaults of a bare one, and files that lie (each a code with words, no
// crash and nothing read outside the file).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sndh/read_sndh.h"

namespace {

// An SNDH file: three BRA.W to routines after the header, "SNDH", the tags
// given, then the code (an RTS for each routine).
struct SndhBuilder {
    // What goes between the "SNDH" mark and the end of the header. tags[0] lands at file offset 16
    // (12 bytes of branches, 4 of mark), an even number, so a position's parity here is its parity
    // in the file; pad() relies on that.
    std::vector<uint8_t> tags;

    // Adds a tag whose value ends in a zero byte. With both strings empty it adds just that zero,
    // as the last case of TickTags does.
    SndhBuilder& text(const std::string& tag, const std::string& value) {
        raw(tag + value);
        tags.push_back(0);
        return *this;
    }
    // Adds the bytes as they are, with no zero after them. A zero byte has to come as
    // std::string(1, '\0'), because a "\0" literal converts to an empty string.
    SndhBuilder& raw(const std::string& bytes) {
        tags.insert(tags.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Big-endian, as the 68000 reads it. Bits above the low 16 are dropped by the casts.
    SndhBuilder& word(uint32_t value) {
        tags.push_back(static_cast<uint8_t>(value >> 8));
        tags.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    // High word first: 19000 is 0x4A38 and goes in as 00 00 4A 38.
    SndhBuilder& longWord(uint32_t value) { return word(value >> 16).word(value & 0xFFFF); }
    // Brings the next tag to an even offset, adding one zero byte at most.
    SndhBuilder& pad() {
        if (tags.size() % 2 != 0) tags.push_back(0);
        return *this;
    }

    // Builds the whole file from the tags without changing them. With `ended` false there is no
    // HDNS, and the code (after a padding byte if needed) follows the last tag directly.
    std::vector<uint8_t> bytes(bool ended = true) const {
        // Twelve zero bytes hold the place of the three branches, which can't be written until the
        // length of the tags has settled where the code starts.
        std::string header(12, '\0');
        header += "SNDH";
        header.append(tags.begin(), tags.end());
        if (ended) header += "HDNS";
        std::vector<uint8_t> file(header.begin(), header.end());
        // 68000 instructions must start at even addresses.
        if (file.size() % 2 != 0) file.push_back(0);
        const size_t code = file.size();
        for (int routine = 0; routine < 3; ++routine) file.insert(file.end(), {0x4E, 0x75});
        for (size_t slot = 0; slot < 3; ++slot) {
            const size_t target = code + 2 * slot;
            // BRA.W counts from the word after its opcode, which is at 4 * slot + 2. With no tags
            // the code starts at 20: slot 0 gets 20 - 2 = 18, slot 1 gets 22 - 6 = 16 and slot 2
            // gets 24 - 10 = 14.
            const auto displacement = static_cast<uint16_t>(target - (4 * slot + 2));
            file[4 * slot] = 0x60;
            file[4 * slot + 1] = 0x00;
            file[4 * slot + 2] = static_cast<uint8_t>(displacement >> 8);
            file[4 * slot + 3] = static_cast<uint8_t>(displacement);
        }
        return file;
    }
};

SndhReadResult read(const std::vector<uint8_t>& bytes, SndhSong& song) {
    return readSndh(bytes.data(), bytes.size(), song);
}

}  // namespace

TEST(ReadSndh, EveryTagOfAFullHeader) {
    SndhBuilder header;
    header.text("TITL", "Gloria").text("COMM", "A. Composer").text("RIPP", "R. Ipper").text("CONV", "C. Onv");
    // The tick tag needs a zero of its own here because raw() adds none; the ## and #! tags are
    // two digits without one.
    header.text("YEAR", "1991").raw("##03").raw("#!02").raw("TC200").raw(std::string(1, '\0'));
    // TIME holds one word per subtune and FRMS below one long word, so each list must have as many
    // entries as ## says, here three. A 0 stands for a subtune that gives no length.
    header.pad().raw("TIME").word(95).word(0).word(30);
    header.raw("FRMS").longWord(19000).longWord(0).longWord(6000);
    // Names from the #!SN tag's start: three offsets, then the texts.
    header.raw("#!SN").word(10).word(16).word(21).raw("Intro").raw(std::string(1, '\0'));
    // The tag and its three offsets take 4 + 3 * 2 = 10 bytes, so "Intro" is at 10, "Main" at 10 +
    // 6 = 16 and "End" at 16 + 5 = 21, each text counted with its zero. Changing a name moves the
    // offsets after it.
    header.raw("Main").raw(std::string(1, '\0')).raw("End").raw(std::string(1, '\0')).pad();
    const std::vector<uint8_t> file = header.bytes();

    SndhSong song;
    const SndhReadResult result = read(file, song);
    ASSERT_EQ(result.error, SndhError::Ok) << result.detail;
    EXPECT_EQ(song.title, "Gloria");
    EXPECT_EQ(song.composer, "A. Composer");
    EXPECT_EQ(song.ripper, "R. Ipper");
    EXPECT_EQ(song.converter, "C. Onv");
    EXPECT_EQ(song.year, "1991");
    ASSERT_EQ(song.subtunes.size(), 3u);
    EXPECT_EQ(song.defaultSubtune, 2);
    EXPECT_EQ(song.tick.timer, SndhTimer::TimerC);
    EXPECT_EQ(song.tick.hz, 200u);
    const char* names[] = {"Intro", "Main", "End"};
    const uint32_t seconds[] = {95, 0, 30};
    // The two lists agree at 200 Hz: 19000 / 200 = 95 seconds and 6000 / 200 = 30.
    const uint32_t ticks[] = {19000, 0, 6000};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(song.subtunes[i].name, names[i]) << i;
        EXPECT_EQ(song.subtunes[i].seconds, seconds[i]) << i;
        EXPECT_EQ(song.subtunes[i].ticks, ticks[i]) << i;
    }
    EXPECT_TRUE(song.headerEnded);
    EXPECT_FALSE(song.icePacked);
    // The branches lead to the three RTS after the header.
    const auto code = static_cast<uint32_t>(song.headerEnd + (song.headerEnd % 2));
    // `code` rounds the header's end up to even just as the builder does. The branches are in the
    // order init, exit, play, and their routines are 2 bytes apart.
    EXPECT_EQ(song.initAt, code);
    EXPECT_EQ(song.exitAt, code + 2);
    EXPECT_EQ(song.playAt, code + 4);
    EXPECT_EQ(song.program, file);
}

// Each tick tag names its timer and rate.
TEST(ReadSndh, TickTags) {
    // The last case has no tick tag at all and expects the default, the vertical blank at 50 Hz.
    const struct {
        const char* tag;
        SndhTimer timer;
        uint32_t hz;
    } cases[] = {{"TA50", SndhTimer::TimerA, 50},        {"TB100", SndhTimer::TimerB, 100},
                 {"TC200", SndhTimer::TimerC, 200},      {"TD99", SndhTimer::TimerD, 99},
                 {"!V60", SndhTimer::VerticalBlank, 60}, {"", SndhTimer::VerticalBlank, 50}};
    for (const auto& c : cases) {
        SndhSong song;
        ASSERT_EQ(read(SndhBuilder().text(c.tag, "").bytes(), song).error, SndhError::Ok) << c.tag;
        EXPECT_EQ(song.tick.timer, c.timer) << c.tag;
        EXPECT_EQ(song.tick.hz, c.hz) << c.tag;
        // Without a ## tag the file holds one subtune, and without #! that one is the default.
        EXPECT_EQ(song.subtunes.size(), 1u);
        EXPECT_EQ(song.defaultSubtune, 1);
    }
}

// Files that lie get their code; what is readable of one without HDNS is read.
TEST(ReadSndh, FilesThatLie) {
    const auto withoutMark = [] {
        std::vector<uint8_t> file = SndhBuilder().bytes();
        // The mark starts at 12, right after the three branches.
        file[12] = 'X';
        return file;
    };
    const auto branchOutside = [] {
        std::vector<uint8_t> file = SndhBuilder().bytes();
        // This is the high byte of the third displacement, which was 14: it becomes 0x7F0E =
        // 32526, so the branch leads to 10 + 32526 = 32536 in a file of 26 bytes.
        file[10] = 0x7F;  // play's BRA.W far past the end
        return file;
    };
    // The counts promise more than the file holds: ##40 makes TIME 80 bytes long and ##09 makes
    // FRMS 36, while 10 bytes follow either tag. The ICE! case claims a packed length of 40 in a
    // file of 20.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        SndhError error;
    } cases[] = {
        {"no SNDH mark", withoutMark(), SndhError::NotSndh},
        {"too short", std::vector<uint8_t>(10, 0), SndhError::NotSndh},
        {"no subtunes", SndhBuilder().raw("##00").bytes(), SndhError::DamagedHeader},
        {"TIME past the end", SndhBuilder().raw("##40TIME").bytes(), SndhError::DamagedHeader},
        {"FRMS past the end", SndhBuilder().raw("##09FRMS").bytes(), SndhError::DamagedHeader},
        {"a name outside", SndhBuilder().raw("#!SN").word(0x7000).bytes(), SndhError::DamagedHeader},
        {"a tick of 0 Hz", SndhBuilder().text("TC0", "").bytes(), SndhError::DamagedHeader},
        {"a branch outside", branchOutside(), SndhError::DamagedHeader},
        {"ICE! that does not unpack",
         {'I', 'C', 'E', '!', 0, 0, 0, 40, 0, 0, 0, 90, 1, 2, 3, 4, 5, 6, 7, 8},
         SndhError::DamagedPacking},
        {"Ice! cut short", {'I', 'c', 'e', '!', 0, 0}, SndhError::DamagedPacking},
    };
    for (const auto& c : cases) {
        SndhSong song;
        const SndhReadResult result = read(c.bytes, song);
        EXPECT_EQ(result.error, c.error) << c.name << ": " << result.detail;
        // The caller shows `detail` to explain the code, so an error without words fails too.
        EXPECT_FALSE(result.detail.empty()) << c.name;
    }
}

TEST(ReadSndh, AHeaderWithoutHdnsOrAnEndToItsText) {
    SndhSong song;
    // The title runs to the end of the file without its zero byte.
    std::vector<uint8_t> file = SndhBuilder().raw("##02TITLNo end").bytes(false);
    file.resize(file.size() - 6);  // the routines' RTS gone too: the branches lead outside
    EXPECT_EQ(read(file, song).error, SndhError::DamagedHeader);
    // Two titles, the second unfinished: the later one replaces "Kept". The routines stay this
    // time, so the branches are good and a missing HDNS alone is no error.
    file = SndhBuilder().raw("##02").text("TITL", "Kept").raw("TITLNo end").bytes(false);
    ASSERT_EQ(read(file, song).error, SndhError::Ok);
    EXPECT_FALSE(song.headerEnded);
    EXPECT_EQ(song.subtunes.size(), 2u);
    // Just the first six characters are compared, so the test doesn't depend on where the reader
    // ends a text that has no zero of its own.
    EXPECT_EQ(song.title.substr(0, 6), "No end");
}

TEST(ReadSndh, AProgramLargerThanAnAtariStHolds) {
    std::vector<uint8_t> file = SndhBuilder().bytes();
    // One byte over the limit. The added bytes are zeros after the code, so header and branches
    // stay valid and size is the one thing wrong.
    file.resize(kSndhLargestProgram + 1);
    SndhSong song;
    EXPECT_EQ(read(file, song).error, SndhError::TooLarge);
}
