// Known kinds of song file that this path does not play: YM4, the mixed
// sample songs, the tracker variants and SNDH songs. They are recognised by
// their magic so that the message can name them.
#include <cstring>

#include "format_table.h"

namespace {

struct RefusedMagic {
    const char* magic;
    const char* name;
};

constexpr RefusedMagic kRefused[] = {
    {"YM4!", "YM4"},
    {"MIX1", "the mixed sample format (MIX1)"},
    {"YMT1", "the tracker format YMT1"},
    {"YMT2", "the tracker format YMT2"},
};

const RefusedMagic* refusedMagicOf(const uint8_t* bytes, size_t size) {
    for (const RefusedMagic& refused : kRefused)
        if (hasMagic(bytes, size, refused.magic)) return &refused;
    return nullptr;
}

}  // namespace

// An SNDH song carries its mark after its three entry branches; most come
// packed with Pack-Ice.
bool looksLikeSndhSong(const uint8_t* bytes, size_t size) {
    return (size >= 16 && std::memcmp(bytes + 12, "SNDH", 4) == 0) || hasMagic(bytes, size, "ICE!") ||
           hasMagic(bytes, size, "Ice!");
}

bool looksLikeRefusedFormat(const uint8_t* bytes, size_t size) {
    return refusedMagicOf(bytes, size) != nullptr || looksLikeSndhSong(bytes, size);
}

SongReadResult refuseFormat(const uint8_t* bytes, size_t size, SongRecord&) {
    if (looksLikeSndhSong(bytes, size))
        return {
            SongReadError::UnsupportedFormat,
            "an SNDH song (an Atari ST replay program, or Pack-Ice packed data) plays only through "
            "the hi-fi engine, in quibrel-cli and Quibrel Player, not here (YM2, YM3, YM3b, YM5 and YM6 do)"};
    return {SongReadError::UnsupportedFormat, std::string(refusedMagicOf(bytes, size)->name) +
                                                  " is not supported (YM2, YM3, YM3b, YM5 and YM6 are)"};
}
