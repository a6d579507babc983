// The words of an export's failures, shared by every front that shows them.
#pragma once

#include <string>

#include "formats/read_song.h"

// What a song that will not read says.
std::string songReadFailure(const SongReadResult& result);
// A failure's text with the system's reason, else detail, in brackets.
std::string withReason(const char* what, int systemError, const std::string& detail);
