// Song texts of any bytes and any length reach a terminal or a JSON reader
// safely: UTF-8 kept, Latin-1 converted, every control character escaped.
#include <gtest/gtest.h>

#include <string>

#include "formats/song_text.h"

namespace {

struct TextCase {
    std::string raw;
    std::string utf8;
    std::string printable;
    std::string json;
};

const TextCase kCases[] = {
    {"Plain", "Plain", "Plain", "\"Plain\""},
    {"J\xC3\xB6rg", "J\xC3\xB6rg", "J\xC3\xB6rg", "\"J\xC3\xB6rg\""},                // UTF-8 kept
    {"J\xF6rg", "J\xC3\xB6rg", "J\xC3\xB6rg", "\"J\xC3\xB6rg\""},                    // Latin-1 converted
    {"\x1B[31mred", "\x1B[31mred", "\\x1B[31mred", "\"\\u001B[31mred\""},            // escape sequence
    {"a\nb\tc\rd", "a\nb\tc\rd", "a\\nb\\tc\\rd", "\"a\\u000Ab\\u0009c\\u000Dd\""},  // line controls
    {"back\\slash \"q\"", "back\\slash \"q\"", "back\\\\slash \"q\"", "\"back\\\\slash \\\"q\\\"\""},
    {"C1 \x9B"
     "2J",
     "C1 \xC2\x9B"
     "2J",
     "C1 \\x9B2J", "\"C1 \\u009B2J\""},                            // 8-bit CSI as Latin-1
    {"C1 \xC2\x9B", "C1 \xC2\x9B", "C1 \\x9B", "\"C1 \\u009B\""},  // 8-bit CSI as UTF-8
    {std::string("nul\0x", 5), std::string("nul\0x", 5), "nul\\x00x", "\"nul\\u0000x\""},
    {"del\x7F", "del\x7F", "del\\x7F", "\"del\\u007F\""},
    {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80", "\xC3\xAD\xC2\xA0\\x80",
     "\"\xC3\xAD\xC2\xA0\\u0080\""},  // surrogate: not UTF-8
    // A right-to-left override turns what follows round on a terminal; line
    // and paragraph separators break the line there. They used to pass.
    {"\xE2\x80\xAEmy.ym", "\xE2\x80\xAEmy.ym", "\\u202Emy.ym", "\"\\u202Emy.ym\""},
    {"a\xE2\x80\xA8"
     "b\xE2\x80\xA9"
     "c",
     "a\xE2\x80\xA8"
     "b\xE2\x80\xA9"
     "c",
     "a\\u2028b\\u2029c", "\"a\\u2028b\\u2029c\""},
    {"\xE2\x81\xA6iso\xE2\x81\xA9 \xE2\x80\x8F", "\xE2\x81\xA6iso\xE2\x81\xA9 \xE2\x80\x8F",
     "\\u2066iso\\u2069 \\u200F", "\"\\u2066iso\\u2069 \\u200F\""},
    {"\xE2\x80\x94 dash kept", "\xE2\x80\x94 dash kept", "\xE2\x80\x94 dash kept",
     "\"\xE2\x80\x94 dash kept\""},
};

TEST(SongText, SafeForTerminalsAndJson) {
    for (const TextCase& c : kCases) {
        SCOPED_TRACE(c.printable);
        EXPECT_EQ(songTextUtf8(c.raw), c.utf8);
        EXPECT_EQ(printableSongText(c.raw), c.printable);
        EXPECT_EQ(jsonSongText(c.raw), c.json);
    }
}

// Every byte value, in a long text: nothing below 0x20 or 0x7F..0x9F survives.
TEST(SongText, AnyBytesAnyLength) {
    std::string raw;
    for (int round = 0; round < 2000; ++round)
        for (int b = 0; b < 256; ++b) raw += static_cast<char>(b);
    const std::string shown = printableSongText(raw);
    for (size_t i = 0; i < shown.size(); ++i) {
        const uint8_t byte = static_cast<uint8_t>(shown[i]);
        ASSERT_FALSE(byte < 0x20 || byte == 0x7F) << i;
        if (byte == 0xC2 && i + 1 < shown.size()) {
            ASSERT_GE(static_cast<uint8_t>(shown[i + 1]), 0xA0) << i;
        }
    }
}

}  // namespace
