// quibrel-cli render --engine hifi: any supported song through the hi-fi
// engine from its start, looping, as raw samples at 44.1 or 48 kHz (16-bit
// signed or 32-bit float, little-endian; left and right interleaved when
// the song's layout is stereo), through render's one loop.
#include <cstring>
#include <vector>

#include "exit_status.h"
#include "hifi_commands.h"
#include "hifi_playback/hifi_song_player.h"
#include "song_export/song_pcm.h"
#include "sound/hifi_sound.h"
#include "render_output.h"

namespace {

int64_t samplesAtRate(const RenderOptions& options, uint32_t rate) {
    if (options.samples >= 0) return options.samples;
    return static_cast<int64_t>(options.seconds * rate);
}

// Little-endian whatever the machine: 2 bytes a 16-bit sample, 4 a float.
void packSamples(const int16_t* samples, int count, uint8_t* out) {
    for (int i = 0; i < count; ++i) {
        const auto value = static_cast<uint16_t>(samples[i]);
        out[2 * i] = static_cast<uint8_t>(value);
        out[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
}

void packSamples(const float* samples, int count, uint8_t* out) {
    for (int i = 0; i < count; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &samples[i], sizeof bits);
        for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<uint8_t>(bits >> (8 * b));
    }
}

// The engine's render call for the loop; `complete` turns false if the
// engine gave fewer samples than asked (its resampler failed).
struct HifiRenderCall {
    HifiEngine& engine;
    bool asFloat;
    int channels = hifiChannels(engine.config);
    bool complete = true;
    std::vector<int16_t> sixteen = std::vector<int16_t>(kStreamBufferSamples * kHifiMaxChannels);
    std::vector<float> floats = std::vector<float>(kStreamBufferSamples * kHifiMaxChannels);

    void operator()(uint8_t* out, int count) {
        if (asFloat) {
            complete = complete && renderHifiFloat(engine, floats.data(), count) == count;
            packSamples(floats.data(), count * channels, out);
        } else {
            complete = complete && renderHifi(engine, sixteen.data(), count) == count;
            packSamples(sixteen.data(), count * channels, out);
        }
    }
};

}  // namespace

int runHifiRender(const RenderOptions& options, const EngineChoices& choices) {
    SongRecord song;
    int status = kExitOk;
    if (!readSongOrReport(options.song, song, status)) return status;
    HifiSongPlayer player;
    std::string failure;
    if (!startHifiSound(player, song, choices.sound, true, failure))
        return reportFailure(options.song, failure, kExitHifiRefused);
    OutputFile output;
    if (!openCliOutput(output, options.output, options.song)) return kExitOutput;
    HifiRenderCall call{*player.engine, choices.asFloat};
    // A sample of every channel at a time.
    const int frameBits = (choices.asFloat ? 32 : 16) * call.channels;
    writeRenderCalls(output, samplesAtRate(options, soundRate(choices.sound)), frameBits,
                     [&call](uint8_t* out, int count) { call(out, count); });
    if (!call.complete && !output.failed) {
        discardOutput(output);
        return reportFailure(options.song, "the hi-fi engine's resampler failed", kExitHifiRefused);
    }
    if (!closeOutput(output))
        return reportFailure(options.output, outputFailure("writing failed", output), kExitOutput);
    return kExitOk;
}
