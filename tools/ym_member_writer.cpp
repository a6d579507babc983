// A composed song as a file: its frames laid out as a YM member.
#include "tools/ym_member_writer.h"

#include "io/output_file.h"
#include "packer/ym_member.h"

static_assert(sizeof(ChipFrame) == 14, "frames are read as 14 bytes each, back to back");

ComposedSong silentSong(bool digiDrums, int count) {
    ChipFrame silent{};
    silent[7] = 0x3F;
    silent[13] = 0xFF;
    return {digiDrums, std::vector<ChipFrame>(count, silent)};
}

bool writeYmMember(const std::string& path, const ComposedSong& song) {
    const SongFormat format = song.digiDrums ? SongFormat::Ym2 : SongFormat::Ym3;
    const auto* frames = reinterpret_cast<const uint8_t*>(song.frames.data());
    return writeWholeFile(path, ymMemberBytes(format, frames, static_cast<int>(song.frames.size())));
}
