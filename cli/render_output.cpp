// The one render loop of quibrel-cli render.
#include "render_output.h"

#include <algorithm>
#include <vector>

#include "common/rates.h"
#include "progress_bar.h"

// Settles how many samples a render writes and runs the loop that produces them. A sample count of
// 0 or more wins over the seconds, whose product is cut to whole samples. writeRenderCalls has
// each call fill the whole buffer and writes only what is still wanted.
int64_t requestedSamples(const RenderOptions& options) {
    if (options.samples >= 0) return options.samples;
    return static_cast<int64_t>(options.seconds * kSampleRate);
}

bool writeRenderCalls(OutputFile& output, int64_t total, int bits,
                      const std::function<void(uint8_t* out, int count)>& renderCall) {
    const size_t sampleBytes = static_cast<size_t>(bits / 8);
    std::vector<uint8_t> buffer(kStreamBufferSamples * sampleBytes);
    ProgressBar progress = startProgress(total);
    bool ok = true;
    for (int64_t written = 0; ok && written < total;) {
        renderCall(buffer.data(), kStreamBufferSamples);
        // For 10000 samples the calls write 8192 and then 1808.
        const int64_t count = std::min<int64_t>(kStreamBufferSamples, total - written);
        ok = writeOutput(output, buffer.data(), static_cast<size_t>(count) * sampleBytes);
        written += count;
        showProgress(progress, written);
    }
    endProgress(progress);
    return ok;
}
