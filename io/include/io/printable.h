// Names and texts from files and the command line, made safe to print: no
// control character (escape sequences, carriage returns, bells) reaches a
// terminal as itself.
#pragma once

#include <string>
#include <string_view>

// text with every control character, C1 control and byte that is not valid
// UTF-8 written as \xNN; valid UTF-8 and every other printable character
// stay as they are.
std::string printable(std::string_view text);

// The length of the valid UTF-8 sequence at text[i] (1 for ASCII), or 0 if
// there is none: overlong forms, surrogates and values past U+10FFFF are
// not valid.
size_t utf8SequenceLength(std::string_view text, size_t i);
