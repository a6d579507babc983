// quibrel-cli export through the formats path: any supported song as an
// 8-bit WAV file. For a YM2 or YM3 song the bytes are those of the classic
// Wave Sample command after a fresh start: the player starts at 16 bits (the
// program's start) and again at 8 (the export's own start), as the classic
// export initialises the chip twice.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "audio/wav_export.h"
#include "commands.h"
#include "exit_status.h"
#include "progress_bar.h"

namespace {

WavError renderSong(WavStream& stream, SongPlayer& player, int64_t count) {
    std::vector<uint8_t> buffer(kExportChunkSamples);
    ProgressBar progress = startProgress(count);
    WavError error = WavError::Ok;
    for (int64_t done = 0; done < count && error == WavError::Ok; done += kExportChunkSamples) {
        const int n = static_cast<int>(std::min<int64_t>(kExportChunkSamples, count - done));
        renderSamples(player, buffer.data(), n);
        if (!writeOutput(stream, buffer.data(), static_cast<size_t>(n))) error = WavError::WriteFailed;
        showProgress(progress, done + n);
    }
    endProgress(progress);
    if (error != WavError::Ok) {
        discardOutput(stream);
    } else if (!closeOutput(stream)) {
        error = WavError::WriteFailed;
    }
    return error;
}

}  // namespace

int runSongExport(const ExportOptions& options) {
    SongRecord song;
    int status = kExitOk;
    if (!readSongOrReport(options.song, song, status)) return status;
    if (isSameFile(options.output, options.song))
        return reportFailure(options.output, "is the song itself; choose another output", kExitOutput);
    SongPlayer player;
    const PlayerSettings settings = playerSettings(options.settings);
    startSong(player, song, settings, 16);
    startSong(player, song, settings, 8);
    const int64_t count = songSampleCount(song);
    WavStream stream;
    WavError error = writeWavHeader(options.output.c_str(), count, stream);
    if (error == WavError::Ok) error = renderSong(stream, player, count);
    if (error == WavError::Ok) return kExitOk;
    std::string what = wavErrorText(error);
    if (stream.error != 0) what += " (" + systemErrorText(stream.error) + ")";
    return reportFailure(options.output, what, error == WavError::TooLong ? kExitTooLong : kExitOutput);
}
