// Known kinds of YM file that this path does not play: YM4, the mixed
// sample songs and the tracker variants. They are recognised by their magic
// so that the message can name them.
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

bool looksLikeRefusedFormat(const uint8_t* bytes, size_t size) {
    return refusedMagicOf(bytes, size) != nullptr;
}

SongReadResult refuseFormat(const uint8_t* bytes, size_t size, SongRecord&) {
    return {SongReadError::UnsupportedFormat, std::string(refusedMagicOf(bytes, size)->name) +
                                                  " is not supported (YM2, YM3, YM3b, YM5 and YM6 are)"};
}
