// A song's summary through the formats path (an SNDH subtune's from its tags), after a check that opens the
// file without waiting: a FIFO in a list or folder must not hold the reader.
#include "player/song_summary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/read_song.h"
#include "formats/song_record.h"
#include "sound/playable_song.h"

bool isRegularFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat about {};
    const bool regular = fstat(fd, &about) == 0 && S_ISREG(about.st_mode);
    close(fd);
    return regular;
}

SongSummary summarizeSong(const std::string& path) {
    SongSummary summary;
    if (!isRegularFile(playableFileOf(path))) {
        summary.problem = "not a regular file";
        return summary;
    }
    SongRecord song;
    const SongReadResult result = readPlayableSong(path, song);
    if (result.error != SongReadError::Ok) {
        summary.problem = std::string(songReadErrorText(result.error)) + ": " + result.detail;
        return summary;
    }
    summary.read = true;
    summary.title = std::move(song.title);
    summary.author = std::move(song.author);
    summary.format = songFormatName(song.format);
    summary.lengthMs = song.frameRate > 0 ? int64_t{song.frameCount} * 1000 / song.frameRate : 0;
    return summary;
}
