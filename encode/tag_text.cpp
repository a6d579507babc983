// UTF-8 to Latin-1 for the tags of WAV and MP3 files, and the tag texts
// cut to what each format carries.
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

size_t tagTextLimit(EncodedFormat format) {
    switch (format) {
        case EncodedFormat::Opus:
            return 16000;  // three texts within the comment header decoders take
        case EncodedFormat::Wav16:
            return 32000;  // three texts within what libsndfile keeps for the INFO chunk
        case EncodedFormat::Flac:
        case EncodedFormat::Ogg:
        case EncodedFormat::Mp3:
            break;
    }
    return 1000000;
}

bool cutTagText(std::string& text, size_t limit, bool utf8) {
    if (text.size() <= limit) return false;
    size_t end = limit;
    while (utf8 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return true;
}
