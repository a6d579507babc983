// quibrel-cli export: the bytes the desktop program's Wave Sample command
// writes when it started with 16-bit output and the settings were chosen
// before the export: initialise at 16 bits, setters, load, WAV export.
#include <cstdio>
#include <vector>

#include "audio/wav_export.h"
#include "commands.h"
#include "exit_status.h"
#include "progress_bar.h"

namespace {

int wavExitStatus(WavError error) {
    return error == WavError::TooLong ? kExitTooLong : kExitOutput;
}

// The export's own render loop, chunk by chunk, with a progress bar. On a
// failure, systemError is the system's error number, if it gave one.
WavError renderWithProgress(WavStream& stream, int64_t count, LoadedSong& loaded, int outputBits,
                            int& systemError) {
    std::vector<uint8_t> buffer(static_cast<size_t>(kExportChunkSamples) * outputBits / 8);
    ProgressBar progress = startProgress(count);
    WavRender job;
    beginWavRender(job, stream, count, *loaded.chip, outputBits);
    for (int64_t done = kExportChunkSamples; renderWavChunk(job, buffer.data(), *loaded.chip, loaded.song);
         done += kExportChunkSamples)
        showProgress(progress, done);
    endProgress(progress);
    WavError error = finishWavRender(job, *loaded.chip);
    systemError = job.stream.error;
    return error;
}

}  // namespace

int runExport(const ExportOptions& options) {
    // The program started with 16-bit output; the export itself is 8-bit.
    const int outputBits = 16;
    LoadedSong loaded;
    initialise(*loaded.chip, outputBits);
    applySettings(*loaded.chip, options.settings);
    int status = kExitOk;
    if (!loadSongOrReport(options.song, loaded, status)) return status;
    if (isSameFile(options.output, options.song))
        return reportFailure(options.output, "is the song itself; choose another output", kExitOutput);
    int64_t count = wavSampleCount(loaded.song);
    WavStream stream;
    WavError error = writeWavHeader(options.output.c_str(), count, stream);
    int systemError = stream.error;
    if (error == WavError::Ok) error = renderWithProgress(stream, count, loaded, outputBits, systemError);
    if (error == WavError::Ok) return kExitOk;
    std::string what = wavErrorText(error);
    if (systemError != 0) what += " (" + systemErrorText(systemError) + ")";
    return reportFailure(options.output, what, wavExitStatus(error));
}
