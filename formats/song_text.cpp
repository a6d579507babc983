// Makes song texts safe to show: UTF-8 kept when valid, else Latin-1, and
// every control character escaped for terminals and for JSON.
#include "formats/song_text.h"

#include "io/printable.h"

#include <cstdint>
#include <cstdio>

namespace {

// Turns raw song bytes into UTF-8 and then into terminal or JSON text. Both display functions
// first call songTextUtf8, because controlLength and controlCode read ahead in sequences that must
// already be valid. They then walk the text by byte index, escaping what controlLength measures
// and copying the rest.
bool isValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// C0 controls, DEL, the C1 controls U+0080 to U+009F (as UTF-8 C2 80..9F),
// and the direction and line-breaking format characters.
size_t controlLength(std::string_view text, size_t i) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return 1;
    // Valid UTF-8 never follows C2 with a byte below 80, so testing for less than A0 is enough to
    // pick out C2 80 to C2 9F.
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<uint8_t>(text[i + 1]) < 0xA0) return 2;
    return invisibleFormatLength(text, i);
}

// The code point of a control character found by controlLength.
unsigned controlCode(std::string_view text, size_t i, size_t length) {
    if (length == 3)
        return (static_cast<uint8_t>(text[i]) & 0x0Fu) << 12 |
               (static_cast<uint8_t>(text[i + 1]) & 0x3Fu) << 6 | (static_cast<uint8_t>(text[i + 2]) & 0x3Fu);
    // After a C2 lead the second byte equals the code point: C2 85 is U+0085.
    return length == 1 ? static_cast<uint8_t>(text[i]) : static_cast<uint8_t>(text[i + 1]);
}

std::string escaped(unsigned code, const char* format) {
    char text[16];
    std::snprintf(text, sizeof text, format, code);
    return text;
}

}  // namespace

std::string songTextUtf8(std::string_view raw) {
    // One bad sequence sends the whole text through Latin-1, valid sequences included.
    if (isValidUtf8(raw)) return std::string(raw);
    std::string text;
    for (char c : raw) {
        const uint8_t byte = static_cast<uint8_t>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            // The top two bits go in the lead byte and the low six in the next: E9 becomes C3 A9.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::string printableSongText(std::string_view raw) {
    const std::string text = songTextUtf8(raw);
    std::string shown;
    for (size_t i = 0; i < text.size();) {
        const size_t length = controlLength(text, i);
        if (length == 0) {
            if (text[i] == '\\') shown += '\\';
            shown += text[i++];
            continue;
        }
        const unsigned code = controlCode(text, i, length);
        shown += code == '\n'   ? "\\n"
                 : code == '\t' ? "\\t"
                 : code == '\r' ? "\\r"
                 : code > 0xFF  ? escaped(code, "\\u%04X")
                                : escaped(code, "\\x%02X");
        i += length;
    }
    return shown;
}

std::string jsonSongText(std::string_view raw) {
    const std::string text = songTextUtf8(raw);
    std::string json = "\"";
    for (size_t i = 0; i < text.size();) {
        const size_t length = controlLength(text, i);
        if (length != 0) {
            json += escaped(controlCode(text, i, length), "\\u%04X");
            i += length;
            continue;
        }
        if (text[i] == '"' || text[i] == '\\') json += '\\';
        json += text[i++];
    }
    return json + "\"";
}
