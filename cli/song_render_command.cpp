// quibrel-cli render through the formats path: the raw PCM of any supported
// song from its start, looping, rendered 8192 samples at a time as the
// stream's refills ask for them, so that a YM2 or YM3 song gives the bytes
// of the classic render.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "commands.h"
#include "exit_status.h"
#include "progress_bar.h"

namespace {

int64_t requestedSamples(const RenderOptions& options) {
    if (options.samples >= 0) return options.samples;
    return static_cast<int64_t>(options.seconds * kSampleRate);
}

bool renderInto(OutputFile& output, SongPlayer& player, int64_t total, int bits) {
    const size_t sampleBytes = static_cast<size_t>(bits / 8);
    std::vector<uint8_t> buffer(kStreamBufferSamples * sampleBytes);
    ProgressBar progress = startProgress(total);
    bool ok = true;
    for (int64_t written = 0; ok && written < total;) {
        renderSamples(player, buffer.data(), kStreamBufferSamples);
        const int64_t count = std::min<int64_t>(kStreamBufferSamples, total - written);
        ok = writeOutput(output, buffer.data(), static_cast<size_t>(count) * sampleBytes);
        written += count;
        showProgress(progress, written);
    }
    endProgress(progress);
    return ok;
}

}  // namespace

int runSongRender(const RenderOptions& options) {
    SongRecord song;
    int status = kExitOk;
    if (!readSongOrReport(options.song, song, status)) return status;
    SongPlayer player;
    startSong(player, song, playerSettings(options.settings), options.bits);
    OutputFile output;
    if (!openCliOutput(output, options.output, options.song)) return kExitOutput;
    renderInto(output, player, requestedSamples(options), options.bits);
    if (!closeOutput(output))
        return reportFailure(options.output, outputFailure("writing failed", output), kExitOutput);
    return kExitOk;
}
