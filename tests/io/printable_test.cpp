// Names and texts printed safely: control characters and broken UTF-8 as
// \xNN, everything printable (UTF-8 included) as it is.
#include <gtest/gtest.h>

#include <string>

#include "io/printable.h"

namespace {

TEST(Printable, ControlCharactersAreEscapedAndTextIsKept) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"song.ym", "song.ym"},
        {"\x1b[2J\x1b[Hsong.ym", "\\x1B[2J\\x1B[Hsong.ym"},  // clears a terminal
        {"a\rb\nc\td\x07", "a\\x0Db\\x0Ac\\x09d\\x07"},
        {"del\x7f", "del\\x7F"},
        {"Musique n\xc2\xb0"
         "1 \xc3\xa9t\xc3\xa9",
         "Musique n\xc2\xb0"
         "1 \xc3\xa9t\xc3\xa9"},  // UTF-8 kept
        {"\xe2\x99\xab \xf0\x9f\x8e\xb5", "\xe2\x99\xab \xf0\x9f\x8e\xb5"},
        {"c1 \xc2\x9b"
         "2J",
         "c1 \\xC2\\x9B2J"},                         // a C1 control sequence introducer
        {"latin1 \xe9t\xe9", "latin1 \\xE9t\\xE9"},  // not UTF-8
        {"cut \xe2\x99", "cut \\xE2\\x99"},
        {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        // A backslash doubled: "q\" and a newline no longer read as a literal "q\x0A".
        {"q\\\n", "q\\\\\\x0A"},
        {"q\\x0A", "q\\\\x0A"},
        // Direction overrides, isolates and marks, line and paragraph separators.
        {"\xE2\x80\xAEgepj.ym", "\\xE2\\x80\\xAEgepj.ym"},
        {"\xE2\x81\xA7"
         "a\xE2\x80\x8E",
         "\\xE2\\x81\\xA7a\\xE2\\x80\\x8E"},
        {"a\xE2\x80\xA8"
         "b\xE2\x80\xA9",
         "a\\xE2\\x80\\xA8b\\xE2\\x80\\xA9"},
        {"\xE2\x80\x94", "\xE2\x80\x94"},  // a dash (U+2014) is shown
    };
    for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

}  // namespace
