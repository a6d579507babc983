// Names and texts from files and the command line, made safe to print: no
// control character (escape sequences, carriage returns, bells) reaches a
// terminal as itself.
#pragma once

#include <string>
#include <string_view>

// text with every control character, C1 control, byte that is not valid
// UTF-8, and the bytes of the direction marks, embeddings, overrides and
// isolates and of the line and paragraph separators written as \xNN, and a
// backslash doubled; valid UTF-8 and every other printable character stay
// as they are.
std::string printable(std::string_view text);

// The length of the valid UTF-8 sequence at text[i] (1 for ASCII), or 0 if
// there is none: overlong forms, surrogates and values past U+10FFFF are
// not valid.
size_t utf8SequenceLength(std::string_view text, size_t i);

// 3 when text[i] begins a character that changes how a terminal lays out
// what follows without showing itself (U+200E, U+200F, U+202A to U+202E,
// U+2066 to U+2069) or that breaks the line (U+2028, U+2029); else 0.
size_t invisibleFormatLength(std::string_view text, size_t i);
