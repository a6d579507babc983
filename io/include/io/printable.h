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
