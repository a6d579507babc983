// quibrel-cli render --engine hifi: any supported song through the hi-fi
// engine from its start, looping, as raw mono samples at 44.1 or 48 kHz
// (16-bit signed or 32-bit float, little-endian).
#include <algorithm>
#include <cstring>
#include <vector>

#include "exit_status.h"
#include "hifi_commands.h"
#include "hifi_playback/hifi_song_player.h"
#include "progress_bar.h"

namespace {

constexpr int32_t kBlockSamples = 8192;

int64_t requestedSamples(const RenderOptions& options, uint32_t rate) {
    if (options.samples >= 0) return options.samples;
    return static_cast<int64_t>(options.seconds * rate);
}

// Little-endian whatever the machine: 2 bytes a 16-bit sample, 4 a float.
size_t packSamples(const int16_t* samples, int32_t count, uint8_t* out) {
    for (int32_t i = 0; i < count; ++i) {
        const auto value = static_cast<uint16_t>(samples[i]);
        out[2 * i] = static_cast<uint8_t>(value);
        out[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
    return static_cast<size_t>(count) * 2;
}

size_t packSamples(const float* samples, int32_t count, uint8_t* out) {
    for (int32_t i = 0; i < count; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &samples[i], sizeof bits);
        for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<uint8_t>(bits >> (8 * b));
    }
    return static_cast<size_t>(count) * 4;
}

// One block rendered and packed; returns the samples the engine gave.
struct BlockBuffers {
    std::vector<int16_t> sixteen = std::vector<int16_t>(kBlockSamples);
    std::vector<float> floats = std::vector<float>(kBlockSamples);
    std::vector<uint8_t> bytes = std::vector<uint8_t>(static_cast<size_t>(kBlockSamples) * 4);
    size_t size = 0;
};

int32_t renderBlock(HifiEngine& engine, int32_t count, bool asFloat, BlockBuffers& block) {
    if (asFloat) {
        const int32_t got = renderHifiFloat(engine, block.floats.data(), count);
        block.size = packSamples(block.floats.data(), got, block.bytes.data());
        return got;
    }
    const int32_t got = renderHifi(engine, block.sixteen.data(), count);
    block.size = packSamples(block.sixteen.data(), got, block.bytes.data());
    return got;
}

// False if the engine gave fewer samples than asked (its resampler failed)
// or a write failed.
bool renderInto(OutputFile& output, HifiEngine& engine, int64_t total, bool asFloat) {
    BlockBuffers block;
    ProgressBar progress = startProgress(total);
    bool ok = true;
    for (int64_t written = 0; ok && written < total;) {
        const auto count = static_cast<int32_t>(std::min<int64_t>(kBlockSamples, total - written));
        ok = renderBlock(engine, count, asFloat, block) == count &&
             writeOutput(output, block.bytes.data(), block.size);
        written += count;
        showProgress(progress, written);
    }
    endProgress(progress);
    return ok;
}

}  // namespace

int runHifiRender(const RenderOptions& options, const EngineChoices& choices) {
    SongRecord song;
    int status = kExitOk;
    if (!readSongOrReport(options.song, song, status)) return status;
    HifiSongPlayer player;
    if (!startHifiOrReport(player, song, options.song, choices.rate, status)) return status;
    OutputFile output;
    if (!openCliOutput(output, options.output, options.song)) return kExitOutput;
    const int64_t total = requestedSamples(options, choices.rate);
    if (!renderInto(output, *player.engine, total, choices.asFloat) && !output.failed) {
        discardOutput(output);
        return reportFailure(options.song, "the hi-fi engine's resampler failed", kExitHifiRefused);
    }
    if (!closeOutput(output))
        return reportFailure(options.output, outputFailure("writing failed", output), kExitOutput);
    return kExitOk;
}
