// quibrel-cli export: the bytes the desktop program's Wave Sample command
// writes when it started with 16-bit output and the settings were chosen
// before the export: initialise at 16 bits, setters, load, WAV export.
#include <cstdio>
#include <vector>

#include "audio/wav_export.h"
#include "commands.h"
#include "exit_status.h"
#include "progress_bar.h"
#include "loader/song_image.h"

namespace {

int wavExitStatus(WavError error) {
    return error == WavError::TooLong ? kExitTooLong : kExitOutput;
}

int reportWavError(const std::string& path, WavError error) {
    std::fprintf(stderr, "quibrel-cli: %s: %s\n", path.c_str(), wavErrorText(error));
    return wavExitStatus(error);
}

// The export's own render loop, chunk by chunk, with a progress bar.
WavError renderWithProgress(WavStream& stream, int64_t count, int& outputBits) {
    std::vector<uint8_t> buffer(static_cast<size_t>(kExportChunkSamples) * outputBits / 8);
    ProgressBar progress = startProgress(count);
    WavRender job;
    beginWavRender(job, stream, count, theChip(), outputBits);
    for (int64_t done = kExportChunkSamples; renderWavChunk(job, buffer.data(), theChip(), theSong());
         done += kExportChunkSamples)
        showProgress(progress, done);
    endProgress(progress);
    return finishWavRender(job, theChip(), outputBits);
}

}  // namespace

int runExport(const ExportOptions& options) {
    int outputBits = 16;
    initialise(theChip(), outputBits);
    applySettings(theChip(), options.settings);
    int status = kExitOk;
    if (!loadSongOrReport(options.song, status)) return status;
    int64_t count = wavSampleCount(theSong());
    WavStream stream;
    WavError error = writeWavHeader(options.output.c_str(), count, stream);
    if (error == WavError::Ok) error = renderWithProgress(stream, count, outputBits);
    releaseSong(theSong());
    return error == WavError::Ok ? kExitOk : reportWavError(options.output, error);
}
