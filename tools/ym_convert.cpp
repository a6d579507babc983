// ym-convert: turns any song the formats path reads into a YM5 or YM6 file,
// unpacked or as a level-0 "-lh5-" archive. Register dumps made on another
// machine keep their tone periods; --clock gives the chip clock that makes
// them sound at their own pitch (1773400 for the shared songs, which were
// dumped from a 1.77 MHz chip).
//   ym-convert [--ym5|--ym6] [--frames] [--pack] [--clock HZ] [--rate HZ]
//              [--title T] [--author A] [--comment C] IN OUT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/read_song.h"
#include "packer/lha_writer.h"
#include "io/output_file.h"
#include "tools/ym_song_convert.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: ym-convert [--ym5|--ym6] [--frames] [--pack] [--clock HZ] [--rate HZ]\n"
                 "                  [--title T] [--author A] [--comment C] IN OUT\n");
    return 2;
}

struct Arguments {
    ConvertOptions options;
    bool pack = false;
    std::string in, out;
};

bool parse(int argc, char** argv, Arguments& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--ym5")
            a.options.ym6 = false;
        else if (arg == "--ym6")
            a.options.ym6 = true;
        else if (arg == "--frames")
            a.options.interleaved = false;
        else if (arg == "--pack")
            a.pack = true;
        else if (arg == "--clock" && hasValue)
            a.options.clockHz = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--rate" && hasValue)
            a.options.frameRate = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--title" && hasValue)
            a.options.title = argv[++i];
        else if (arg == "--author" && hasValue)
            a.options.author = argv[++i];
        else if (arg == "--comment" && hasValue)
            a.options.comment = argv[++i];
        else if (a.in.empty())
            a.in = arg;
        else if (a.out.empty())
            a.out = arg;
        else
            return false;
    }
    return !a.in.empty() && !a.out.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Arguments a;
    if (!parse(argc, argv, a)) return usage();
    SongRecord song;
    SongReadResult read = readSongFile(a.in.c_str(), song);
    if (read.error != SongReadError::Ok) {
        std::fprintf(stderr, "ym-convert: %s: %s %s\n", a.in.c_str(), songReadErrorText(read.error),
                     read.detail.c_str());
        return 1;
    }
    Ym56Song converted;
    std::string why;
    if (!convertSong(song, a.options, converted, why)) {
        std::fprintf(stderr, "ym-convert: %s: %s\n", a.in.c_str(), why.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes = ym56MemberBytes(converted);
    if (a.pack) {
        std::vector<uint8_t> archive;
        if (buildLhaArchive("song.ym", bytes.data(), static_cast<uint32_t>(bytes.size()), archive) !=
            LhaWriteError::Ok) {
            std::fprintf(stderr, "ym-convert: cannot pack the song\n");
            return 1;
        }
        bytes.swap(archive);
    }
    if (!writeWholeFile(a.out, bytes)) {
        std::fprintf(stderr, "ym-convert: %s: cannot be written\n", a.out.c_str());
        return 1;
    }
    std::printf("%s: %s, %u frames, %u Hz clock, %u Hz\n", a.out.c_str(), a.options.ym6 ? "YM6" : "YM5",
                song.frameCount, converted.clockHz, converted.frameRate);
    return 0;
}
