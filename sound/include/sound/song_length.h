// How long a song plays with the sound settings and how it ends: one pass,
// then its loop part `loops` more times, the last `fadeSeconds` fading out.
// A song whose loop frame is its end (or beyond it) has no loop part, and a
// song of no frames lasts no time: neither plays on by accident.
#pragma once

#include <cstdint>

#include "formats/song_record.h"
#include "sound/sound_settings.h"

// The frames from the loop frame to the end; 0 when the loop frame is the
// end or past it.
uint32_t loopPartFrames(const SongRecord& song);
// Frame periods the song plays: one pass and the loop part `loops` times.
uint64_t soundFrames(const SongRecord& song, const SoundSettings& settings);
// Output samples those frame periods last at `rate`, rounded as the
// settings' engine rounds one pass (up for the classic, down for the hi-fi).
int64_t soundSamples(const SongRecord& song, const SoundSettings& settings, uint32_t rate);

// The fade-out over the last fadeSamples of total: 1 before it, then
// falling in a straight line to 0 at the last sample.
struct SongFade {
    int64_t total = 0;
    int64_t fadeSamples = 0;
};
SongFade songFade(int64_t total, const SoundSettings& settings, uint32_t rate);
// The gain of sample `at` (0-based).
float fadeGain(const SongFade& fade, int64_t at);
// Multiplies count samples of `channels` interleaved, the first at `at`.
void applyFade(const SongFade& fade, int64_t at, float* samples, int64_t count, int channels);
void applyFade(const SongFade& fade, int64_t at, int16_t* samples, int64_t count, int channels);
