// Song lengths with loops, and the fade-out at their end.
#include "sound/song_length.h"

#include <algorithm>
#include <cmath>

uint32_t loopPartFrames(const SongRecord& song) {
    return song.loopFrame < song.frameCount ? song.frameCount - song.loopFrame : 0;
}

uint64_t soundFrames(const SongRecord& song, const SoundSettings& settings) {
    const auto loops = static_cast<uint64_t>(std::max(settings.loops, 0));
    return song.frameCount + loops * loopPartFrames(song);
}

// As each engine counts one pass: the classic engine rounds up, the hi-fi
// engine down.
int64_t soundSamples(const SongRecord& song, const SoundSettings& settings, uint32_t rate) {
    if (song.frameRate == 0) return 0;
    // Whole seconds' worth of frames apart from the rest, so that frames x
    // rate never overflows 64 bits (and no 128-bit type is needed, which a
    // 32-bit build lacks); exact as the one division.
    const uint64_t frames = soundFrames(song, settings);
    const uint64_t whole = frames / song.frameRate;
    const uint64_t rest = frames % song.frameRate;
    const uint64_t roundUp = settings.engine == SoundEngine::Classic ? song.frameRate - 1 : 0;
    return static_cast<int64_t>(whole * rate + (rest * rate + roundUp) / song.frameRate);
}

SongFade songFade(int64_t total, const SoundSettings& settings, uint32_t rate) {
    SongFade fade;
    fade.total = total;
    const double wanted = std::max(settings.fadeSeconds, 0.0) * rate;
    fade.fadeSamples = std::min<int64_t>(total, std::llround(wanted));
    return fade;
}

// Sample total - n has gain (n - 1) / fadeSamples: the last one is silent.
float fadeGain(const SongFade& fade, int64_t at) {
    const int64_t left = fade.total - at;
    if (fade.fadeSamples <= 0 || left > fade.fadeSamples) return 1.0f;
    if (left <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(left - 1) / static_cast<double>(fade.fadeSamples));
}

void applyFade(const SongFade& fade, int64_t at, float* samples, int64_t count, int channels) {
    if (fade.total - (at + count) >= fade.fadeSamples) return;
    for (int64_t i = 0; i < count; ++i) {
        const float gain = fadeGain(fade, at + i);
        for (int c = 0; c < channels; ++c) samples[i * channels + c] *= gain;
    }
}

void applyFade(const SongFade& fade, int64_t at, int16_t* samples, int64_t count, int channels) {
    if (fade.total - (at + count) >= fade.fadeSamples) return;
    for (int64_t i = 0; i < count; ++i) {
        const float gain = fadeGain(fade, at + i);
        for (int c = 0; c < channels; ++c) {
            int16_t& sample = samples[i * channels + c];
            sample = static_cast<int16_t>(std::lround(sample * gain));
        }
    }
}
