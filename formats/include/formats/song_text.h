// Song texts (title, author, comment) come as any bytes of any length.
// These turn them into text that is safe to show: valid UTF-8, and no
// control character reaches a terminal.
#pragma once

#include <string>
#include <string_view>

// The text as UTF-8: kept as it is when it is valid UTF-8, else read as
// Latin-1 byte by byte. Control characters are still in it.
std::string songTextUtf8(std::string_view raw);

// For a terminal or a title bar: songTextUtf8 with every control character
// (C0, DEL, C1) written as a visible escape (\n, \t, \r, \xNN) and each
// backslash doubled, so the shown text is one line and unambiguous.
std::string printableSongText(std::string_view raw);

// A JSON string literal (with its quotes) of songTextUtf8.
std::string jsonSongText(std::string_view raw);
