// UTF-8 to Latin-1 for the tags of WAV and MP3 files.
#include "tag_text.h"

namespace {

// The length of the UTF-8 sequence that starts with lead, 0 if none does.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

std::string latin1Of(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = sequenceLength(lead);
        bool whole = length > 0 && i + static_cast<size_t>(length) <= utf8.size();
        for (int k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            out += '?';
            ++i;
            continue;
        }
        if (length == 1) out += static_cast<char>(lead);
        const unsigned code =
            length == 2 ? ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) : 0x100;
        if (length > 1) out += code >= 0x80 && code <= 0xFF ? static_cast<char>(code) : '?';
        i += static_cast<size_t>(length);
    }
    return out;
}
