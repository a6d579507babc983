// Printable names and texts: control characters and broken UTF-8 escaped.
#include "io/printable.h"

#include <cstdint>
#include <cstdio>

namespace {

void escapeByte(std::string& out, uint8_t byte) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

}  // namespace

size_t utf8SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    if (lead == 0xE0 && byte(i + 1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && byte(i + 1) >= 0xA0) return 0;  // surrogate
    if (lead == 0xF0 && byte(i + 1) < 0x90) return 0;   // overlong
    if (lead == 0xF4 && byte(i + 1) >= 0x90) return 0;  // past U+10FFFF
    return length;
}

size_t invisibleFormatLength(std::string_view text, size_t i) {
    if (i + 3 > text.size() || static_cast<uint8_t>(text[i]) != 0xE2) return 0;
    const auto second = static_cast<uint8_t>(text[i + 1]);
    const auto third = static_cast<uint8_t>(text[i + 2]);
    // U+200E, U+200F, U+2028 to U+202E.
    if (second == 0x80 && (third == 0x8E || third == 0x8F || (third >= 0xA8 && third <= 0xAE))) return 3;
    // U+2066 to U+2069.
    if (second == 0x81 && third >= 0xA6 && third <= 0xA9) return 3;
    return 0;
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            // A backslash doubled, so that an escape seen is always one made here.
            if (byte == '\\') out += '\\';
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        // C1 controls, U+0080 to U+009F, act on terminals too.
        const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<uint8_t>(text[i + 1]) < 0xA0;
        const size_t length =
            byte >= 0x80 && !c1 && invisibleFormatLength(text, i) == 0 ? utf8SequenceLength(text, i) : 0;
        if (length == 0) {
            escapeByte(out, byte);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}
