// quibrel-cli render: the raw PCM that playback hands the sound device when
// the program started at the given width and the song was played from its
// start: render is called with 8192 samples at a time, as the stream's
// refills call it, and only the requested count is written.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "commands.h"
#include "exit_status.h"
#include "emulator/frame_interpreter.h"
#include "io/output_file.h"
#include "progress_bar.h"

namespace {

int64_t requestedSamples(const RenderOptions& options) {
    if (options.samples >= 0) return options.samples;
    return static_cast<int64_t>(options.seconds * kSampleRate);
}

// Renders whole stream buffers and writes the part of each that is wanted.
bool renderInto(OutputFile& output, LoadedSong& loaded, int64_t total, int bits) {
    size_t sampleBytes = static_cast<size_t>(bits / 8);
    std::vector<uint8_t> buffer(kStreamBufferSamples * sampleBytes);
    ProgressBar progress = startProgress(total);
    bool ok = true;
    for (int64_t written = 0; ok && written < total;) {
        render(*loaded.chip, loaded.song, buffer.data(), kStreamBufferSamples);
        int64_t count = std::min<int64_t>(kStreamBufferSamples, total - written);
        ok = writeOutput(output, buffer.data(), static_cast<size_t>(count) * sampleBytes);
        written += count;
        showProgress(progress, written);
    }
    endProgress(progress);
    return ok;
}

}  // namespace

int runRender(const RenderOptions& options) {
    LoadedSong loaded;
    initialise(*loaded.chip, options.bits);
    applySettings(*loaded.chip, options.settings);
    int status = kExitOk;
    if (!loadSongOrReport(options.song, loaded, status)) return status;
    OutputFile output;
    if (!openCliOutput(output, options.output, options.song)) return kExitOutput;
    renderInto(output, loaded, requestedSamples(options), options.bits);
    if (!closeOutput(output))
        return reportFailure(options.output, outputFailure("writing failed", output), kExitOutput);
    return kExitOk;
}
