// Rendering: the engine renders in the calls the exports make (8192 samples:
// a DigiDrum ending inside a call silences the rest of it, so the samples
// depend on where calls fall), the classic engine's chip samples go through
// the resampler when the rate is not its own, and the output is handed out
// in any amounts: a mono engine's copied to every channel. One pass ends where the
// export's file ends: the resampler drained, then padded with the last
// sample up to the pass's length.
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "common/rates.h"
#include "song_handle.h"

namespace {

constexpr float kShortScale = 32768.0f;
constexpr int kCall = kStreamBufferSamples;

bool onePass(const quibrel_song& song) {
    return song.settings.end == QUIBREL_END_ONE_PASS;
}

// Appends what soxr gives for count input samples (nullptr: its remainder).
bool resample(quibrel_song& song, const float* input, size_t count) {
    auto* handle = static_cast<soxr_t>(song.resampler);
    const double ratio = song.settings.rate / 22050.0;
    do {
        const size_t room = static_cast<size_t>(static_cast<double>(count) * ratio) + 256;
        const size_t start = song.ready.size();
        song.ready.resize(start + room);
        size_t consumed = 0;
        size_t produced = 0;
        if (soxr_process(handle, input, count, &consumed, song.ready.data() + start, room, &produced) !=
            nullptr)
            return false;
        song.ready.resize(start + produced);
        if (input == nullptr) {
            if (produced == 0) return true;
        } else {
            input += consumed;
            count -= consumed;
        }
    } while (input == nullptr || count > 0);
    return true;
}

// The classic engine's next call, faded as the exports fade it, as floats.
int renderClassic(quibrel_song& song, float* out) {
    int16_t shorts[kCall];
    renderSamples(*song.classic, reinterpret_cast<uint8_t*>(shorts), kCall);
    int count = kCall;
    if (onePass(song)) {
        count = static_cast<int>(std::min<int64_t>(kCall, song.chipSamplesLeft));
        song.chipSamplesLeft -= count;
        applyFade(song.fade, song.fadeAt, shorts, count, 1);
        song.fadeAt += count;
    }
    for (int i = 0; i < count; ++i) out[i] = static_cast<float>(shorts[i]) / kShortScale;
    return count;
}

// Appends the next output samples to song.ready; false when there are no
// more (the pass's end) or the resampler failed.
bool produce(quibrel_song& song) {
    float block[kCall * 2];
    if (song.hifi || song.sndh) {
        const int count = song.sndh ? atari_st::renderSndhFloat(*song.sndh, block, kCall)
                                    : renderHifiFloat(*song.hifi->engine, block, kCall);
        if (onePass(song)) {
            applyFade(song.fade, song.fadeAt, block, count, song.engineChannels);
            song.fadeAt += count;
        }
        song.ready.insert(song.ready.end(), block, block + count * song.engineChannels);
        return count > 0;
    }
    const bool chipLeft = !onePass(song) || song.chipSamplesLeft > 0;
    if (song.resampler == nullptr) {
        if (!chipLeft) return false;
        const int count = renderClassic(song, block);
        song.ready.insert(song.ready.end(), block, block + count);
        return true;
    }
    if (chipLeft) {
        const int count = renderClassic(song, block);
        return resample(song, block, static_cast<size_t>(count));
    }
    if (!song.drained) {
        song.drained = true;
        if (!resample(song, nullptr, 0)) return false;
        if (!song.ready.empty()) return true;
    }
    if (song.position >= song.passSamples) return false;
    song.ready.assign(static_cast<size_t>(song.passSamples - song.position), song.last[0]);
    return true;
}

template <typename Sample, typename Convert>
int64_t renderInto(quibrel_song* song, Sample* out, size_t count, Convert convert) {
    if (song == nullptr || (out == nullptr && count != 0)) {
        failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "no song or no buffer");
        return -1;
    }
    const size_t channels = static_cast<size_t>(song->settings.channels);
    const size_t from = static_cast<size_t>(song->engineChannels);
    size_t written = 0;
    try {
        while (written < count) {
            if (onePass(*song) && song->position >= song->passSamples) break;
            const size_t readyFrames = song->ready.size() / from;
            if (song->readyAt == readyFrames) {
                song->ready.clear();
                song->readyAt = 0;
                if (!produce(*song) || song->ready.empty()) break;
                continue;
            }
            uint64_t take = std::min<uint64_t>(count - written, readyFrames - song->readyAt);
            if (onePass(*song)) take = std::min<uint64_t>(take, song->passSamples - song->position);
            for (uint64_t i = 0; i < take; ++i) {
                // One engine channel goes to every output channel; two go each to its own.
                const float* frame = &song->ready[(song->readyAt + i) * from];
                for (size_t c = 0; c < channels; ++c) {
                    const float sample = std::clamp(frame[from == 1 ? 0 : c], -1.0f, 1.0f);
                    out[(written + i) * channels + c] = convert(sample);
                    song->last[c] = sample;
                }
            }
            song->readyAt += take;
            song->position += take;
            written += take;
        }
    } catch (const std::bad_alloc&) {
        failWith(QUIBREL_ERROR_OUT_OF_MEMORY);
        return -1;
    }
    return static_cast<int64_t>(written);
}

}  // namespace

extern "C" int64_t quibrel_render_f32(quibrel_song* song, float* out, size_t count) {
    return renderInto(song, out, count, [](float sample) { return sample; });
}

extern "C" int64_t quibrel_render_s16(quibrel_song* song, int16_t* out, size_t count) {
    return renderInto(song, out, count, [](float sample) {
        const float scaled = std::nearbyint(sample * kShortScale);
        return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
    });
}
