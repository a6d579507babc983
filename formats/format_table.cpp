// The table of song formats the reader tries in order, and the member's
// dispatch through it.
#include "format_table.h"

#include <cstring>

// Finds the reader for a member by trying the rows in order: the first whose looksLike accepts the
// bytes reads them, and its result stands, error or not. The refused row comes last because its
// SNDH test looks at bytes 12 to 15, which in a YM2 or YM3 member are register data.
const SongFormatEntry kSongFormats[] = {
    {"YM2", looksLikeYm2, readClassicSong}, {"YM3", looksLikeYm3, readClassicSong},
    {"YM3b", looksLikeYm3b, readYm3bSong},  {"YM5", looksLikeYm5, readYm56Song},
    {"YM6", looksLikeYm6, readYm56Song},    {"refused", looksLikeRefusedFormat, refuseFormat},
};
const size_t kSongFormatCount = sizeof kSongFormats / sizeof kSongFormats[0];

bool hasMagic(const uint8_t* bytes, size_t size, const char* magic) {
    // The size is tested first so that memcmp stays inside a member shorter than four bytes.
    return size >= 4 && std::memcmp(bytes, magic, 4) == 0;
}

SongReadResult readSongMember(const uint8_t* bytes, size_t size, SongRecord& song) {
    song = SongRecord{};
    for (size_t i = 0; i < kSongFormatCount; ++i) {
        if (!kSongFormats[i].looksLike(bytes, size)) continue;
        SongReadResult result = kSongFormats[i].read(bytes, size, song);
        // A reader may fail with the record partly filled, so the caller gets an empty one back.
        if (result.error != SongReadError::Ok) song = SongRecord{};
        return result;
    }
    return {SongReadError::UnknownFormat, "neither an LHA archive nor a YM song (unknown magic)"};
}

const char* songFormatName(SongFileFormat format) {
    switch (format) {
        case SongFileFormat::Ym2:
            return "YM2";
        case SongFileFormat::Ym3:
            return "YM3";
        case SongFileFormat::Ym3b:
            return "YM3b";
        case SongFileFormat::Ym5:
            return "YM5";
        case SongFileFormat::Ym6:
            return "YM6";
        case SongFileFormat::Sndh:
            return "SNDH";
    }
    return "unknown";
}
