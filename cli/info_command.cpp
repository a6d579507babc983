// quibrel-cli info: a song's format, frame count, duration and load result.
#include <cstdio>

#include "commands.h"
#include "exit_status.h"
#include "loader/load_song.h"
#include "emulator/frame_interpreter.h"
#include "io/printable.h"

// Prints a short report on standard output for a song that has loaded; a failed load returns
// loadSongOrReport's status before anything is printed, which is why the result line can name
// LoadError::Ok outright.
int runInfo(const InfoOptions& options) {
    int status = kExitOk;
    LoadedSong loaded;
    if (!loadSongOrReport(options.song, loaded, status)) return status;
    const SongImage& song = loaded.song;
    int32_t frames = frameCount(song);
    int32_t hundredths = frames * 2;  // a frame lasts 1/50 s
    std::printf("file:     %s\n", printable(options.song).c_str());
    std::printf("format:   %s\n", song.format == SongFormat::Ym2 ? "YM2" : "YM3");
    std::printf("frames:   %d\n", frames);
    // 4567 frames make 9134 hundredths, printed as 1:31.34 (91.34 s).
    std::printf("duration: %d:%02d.%02d (%d.%02d s)\n", hundredths / 6000, hundredths / 100 % 60,
                hundredths % 100, hundredths / 100, hundredths % 100);
    std::printf("result:   %s\n", loadErrorText(LoadError::Ok));
    return finishStandardOutput();
}
