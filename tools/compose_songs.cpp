// Writes the raw YM members of the demo songs into a folder (songs/), ready
// to be packed into .ym archives.
//   compose-songs SONGS_DIR
#include <cstdio>
#include <string>

#include "tools/demo_songs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: compose-songs SONGS_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const struct {
        const char* name;
        ComposedSong song;
    } songs[] = {{"demo-ym3.member", composeEnvelopeBassDemo()}, {"demo-ym2.member", composeDigiDrumDemo()}};
    for (const auto& s : songs) {
        const std::string path = dir + "/" + s.name;
        if (!writeYmMember(path, s.song)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %zu frames, %.1f s\n", path.c_str(), s.song.frames.size(),
                    s.song.frames.size() / 50.0);
    }
    return 0;
}
