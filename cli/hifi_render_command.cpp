// quibrel-cli render --engine hifi: any supported song through the hi-fi
// engine from its start, looping (an SNDH song on the emulated Atari ST), as raw samples at 44.1 or 48 kHz
// (16-bit signed or 32-bit float, little-endian; left and right interleaved when the song's layout is
// stereo), through render's one loop.
#include <cstring>
#include <vector>

#include "exit_status.h"
#include "hifi_commands.h"
#include "hifi_playback/hifi_song_player.h"
#include "song_export/song_pcm.h"
#include "sound/hifi_sound.h"
#include "render_output.h"
#ifdef QUIBREL_ST_MACHINE
#include "formats/sndh_file.h"
#include "song_export/export_status.h"
#include "song_export/failure_text.h"
#include "sound/sndh_sound.h"
#endif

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

// The engine's samples into the output, in render's one loop.
int writeHifiRender(const RenderOptions& options, const EngineChoices& choices, HifiEngine& engine) {
    OutputFile output;
    if (!openCliOutput(output, options.output, options.song)) return kExitOutput;
    HifiRenderCall call{engine, choices.asFloat};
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

#ifdef QUIBREL_ST_MACHINE
// An SNDH song ("song.sndh#2" for a subtune) on the emulated Atari ST; what
// the replay did that the machine does not play is said on standard error.
int runSndhRender(const RenderOptions& options, const EngineChoices& choices) {
    std::string file;
    int asked = 0;
    splitSubtunePath(options.song, file, asked);
    SndhSong song;
    const SongReadResult read = readSndhFile(file.c_str(), song);
    if (read.error != SongReadError::Ok)
        return reportFailure(options.song, songReadFailure(read), readExitStatus(read.error));
    const int subtune = sndhSubtuneFor(song, asked);
    if (subtune == 0) return reportFailure(options.song, "the song has no such subtune", kExitNoSuchSubtune);
    std::unique_ptr<atari_st::SndhRun> run;
    std::string failure;
    if (!startSndhSound(run, song, subtune, choices.sound, true, failure))
        return reportFailure(options.song, failure, kExitHifiRefused);
    const int status = writeHifiRender(options, choices, *run->engine);
    if (run->machine.needsSte())
        reportFailure(options.song, "the song needs an STE: its DMA sound is not played", status);
    if (!run->message.empty()) reportFailure(options.song, "the song stopped: " + run->message, status);
    return status;
}
#endif

}  // namespace

int runHifiRender(const RenderOptions& options, const EngineChoices& choices) {
#ifdef QUIBREL_ST_MACHINE
    if (isSndhPath(options.song)) return runSndhRender(options, choices);
#endif
    SongRecord song;
    int status = kExitOk;
    if (!readSongOrReport(options.song, song, status)) return status;
    HifiSongPlayer player;
    std::string failure;
    if (!startHifiSound(player, song, choices.sound, true, failure))
        return reportFailure(options.song, failure, kExitHifiRefused);
    return writeHifiRender(options, choices, *player.engine);
}
