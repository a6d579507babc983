// Writes the fixtures of the newer formats into a folder (tests/data/formats):
// each song unpacked and as a level-0 "-lh5-" archive from our own packer,
// and one level-0 archive whose header carries extension bytes after the
// CRC field, as archivers on other systems write them. The level-1, level-2
// and "-lh0-" archives come from the independent archiver (see
// make-format-fixtures.sh).
//   make-format-fixtures DIR
#include <cstdio>
#include <string>
#include <vector>

#include "packer/lha_writer.h"
#include "io/output_file.h"
#include "tools/format_fixture_songs.h"

namespace {

// A Unix extension after the CRC field: 'U', time stamp, mode, uid, gid.
// The header size byte and checksum are brought up to date.
std::vector<uint8_t> withLevel0Extension(std::vector<uint8_t> archive) {
    const size_t nameLength = archive[21];
    const size_t crcEnd = 24 + nameLength;
    const uint8_t extension[] = {'U', 0x00, 0x00, 0x6D, 0x38, 0xA4, 0x81, 0xE8, 0x03, 0xE8, 0x03, 0x00};
    archive.insert(archive.begin() + static_cast<long>(crcEnd), extension, extension + sizeof extension);
    archive[0] = static_cast<uint8_t>(archive[0] + sizeof extension);
    uint8_t sum = 0;
    for (size_t i = 2; i < crcEnd + sizeof extension; ++i) sum = static_cast<uint8_t>(sum + archive[i]);
    archive[1] = sum;
    return archive;
}

bool writeSong(const std::string& dir, const FixtureSong& song) {
    std::vector<uint8_t> archive;
    if (buildLhaArchive((song.name + ".bin").c_str(), song.member.data(),
                        static_cast<uint32_t>(song.member.size()), archive) != LhaWriteError::Ok)
        return false;
    bool ok = writeWholeFile(dir + "/" + song.name + "-unpacked.ym", song.member) &&
              writeWholeFile(dir + "/" + song.name + ".ym", archive);
    if (song.name == "ym5-plain")
        ok = ok && writeWholeFile(dir + "/" + song.name + "-ext.lzh", withLevel0Extension(archive));
    std::printf("%s: %zu member bytes, %zu packed\n", song.name.c_str(), song.member.size(), archive.size());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-format-fixtures DIR\n");
        return 2;
    }
    for (const FixtureSong& song : formatFixtureSongs()) {
        if (!writeSong(argv[1], song)) {
            std::fprintf(stderr, "cannot write %s\n", song.name.c_str());
            return 1;
        }
    }
    return 0;
}
