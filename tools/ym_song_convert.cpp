// Converts song records to YM5/YM6 songs; see ym_song_convert.h.
#include "tools/ym_song_convert.h"

namespace {

std::string either(const std::string& chosen, const std::string& own) {
    return chosen.empty() ? own : chosen;
}

}  // namespace

bool convertSong(const SongRecord& song, const ConvertOptions& options, Ym56Song& out, std::string& why) {
    if (song.format == SongFileFormat::Ym2) {
        why = "a YM2 song's drums come from the built-in bank and have no YM5/YM6 form here";
        return false;
    }
    out = Ym56Song{};
    out.ym6 = options.ym6;
    // Drums stay unsigned 8-bit: the record holds them so.
    out.attributes = options.interleaved ? 1u : 0u;
    out.clockHz = options.clockHz != 0 ? options.clockHz : song.clockHz;
    out.frameRate = options.frameRate != 0 ? options.frameRate : song.frameRate;
    out.loopFrame = song.loopFrame;
    out.drums = song.drums;
    out.title = either(options.title, song.title);
    out.author = either(options.author, song.author);
    out.comment = either(options.comment, song.comment);
    out.frames.resize(song.frameCount);
    for (uint32_t i = 0; i < song.frameCount; ++i)
        for (int r = 0; r < 16; ++r) out.frames[i][r] = song.frames[static_cast<size_t>(i) * 16 + r];
    // A register dump has no effects: bits the chip ignores (which a dump
    // may hold as written) would read as effect data in YM5/YM6.
    if (song.format == SongFileFormat::Ym3 || song.format == SongFileFormat::Ym3b) {
        for (Frame16& f : out.frames) {
            f[1] &= 0x0F, f[3] &= 0x0F, f[5] &= 0x0F, f[6] &= 0x1F;
            f[8] &= 0x1F, f[9] &= 0x1F, f[10] &= 0x1F;
            f[14] = 0, f[15] = 0;
        }
    }
    return true;
}
