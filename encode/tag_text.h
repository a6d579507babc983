// Tag texts in the character set each container expects: Vorbis comments
// (FLAC, Ogg) are UTF-8; a WAV file's INFO chunk and the ID3 frames that
// libsndfile has LAME write are read as Latin-1.
#pragma once

#include <string>
#include <string_view>

// utf8 in Latin-1: characters past U+00FF, and bytes that are not UTF-8,
// become '?'.
std::string latin1Of(std::string_view utf8);
