// Tag texts in the character set each container expects: Vorbis comments
// (FLAC, Ogg) are UTF-8; a WAV file's INFO chunk and the ID3 frames that
// libsndfile has LAME write are read as Latin-1.
#pragma once

#include <string>
#include <string_view>

#include "encode/encoded_format.h"

// utf8 in Latin-1: characters past U+00FF, and bytes that are not UTF-8,
// become '?'.
std::string latin1Of(std::string_view utf8);

// The most bytes one tag text may take in a format, as the container and
// the decoders that read it take it: an Opus file's comment header above
// about 51,200 bytes in all, or a WAV file's INFO chunk above about 100 KB,
// is refused by decoders or dropped by libsndfile.
size_t tagTextLimit(EncodedFormat format);
// text cut to at most limit bytes (in UTF-8 at a character's start); true
// when it was cut.
bool cutTagText(std::string& text, size_t limit, bool utf8);
