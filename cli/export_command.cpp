// quibrel-cli export of one song as the classic 8-bit WAV, with a progress
// bar on a terminal: through the formats path, or the classic loader with
// --classic. Either writes, for a YM2 or YM3 song, the bytes the desktop
// program's Wave Sample command writes after a fresh start.
#include "commands.h"
#include "exit_status.h"
#include "progress_bar.h"
#include "song_export/wav_song_export.h"

namespace {

using WavSongExport = ExportResult (*)(const std::string&, const SettingChoices&, const std::string&,
                                       const ExportProgress&);

int exportWithProgress(WavSongExport exportSong, const ExportOptions& options) {
    ProgressBar bar;
    bool started = false;
    const ExportResult result =
        exportSong(options.song, options.settings, options.output, [&](int64_t done, int64_t total) {
            if (!started) bar = startProgress(total);
            started = true;
            showProgress(bar, done);
            return true;
        });
    if (started) endProgress(bar);
    if (result.status == kExitOk) return kExitOk;
    return reportFailure(result.name, result.failure, result.status);
}

}  // namespace

int runExport(const ExportOptions& options) {
    return exportWithProgress(exportClassicWav, options);
}

int runSongExport(const ExportOptions& options) {
    return exportWithProgress(exportRecordWav, options);
}
