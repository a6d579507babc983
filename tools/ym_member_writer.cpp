// Lays a composed song out as a YM member: all R0 values, then all R1, ...
#include "tools/ym_member_writer.h"

#include "tools/byte_file.h"

ComposedSong silentSong(bool digiDrums, int count) {
    ChipFrame silent{};
    silent[7] = 0x3F;
    silent[13] = 0xFF;
    return {digiDrums, std::vector<ChipFrame>(count, silent)};
}

std::vector<uint8_t> ymMemberBytes(const ComposedSong& song) {
    const char* magic = song.digiDrums ? "YM2!" : "YM3!";
    std::vector<uint8_t> bytes(magic, magic + 4);
    for (int r = 0; r < 14; ++r) {
        for (const ChipFrame& frame : song.frames) bytes.push_back(frame[r]);
    }
    return bytes;
}

bool writeYmMember(const std::string& path, const ComposedSong& song) {
    return writeByteFile(path, ymMemberBytes(song));
}
