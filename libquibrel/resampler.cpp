// The classic engine's rate change to 44100 or 48000 Hz: libsoxr at high
// quality on mono floats, as the exports convert, so that the same chip
// samples give the same output samples.
#include <soxr.h>

#include "song_handle.h"

bool startResampler(quibrel_song& song) {
    soxr_error_t failure = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_t handle = soxr_create(22050, song.settings.rate, 1, &failure, &io, &quality, nullptr);
    if (failure != nullptr) return false;
    song.resampler = handle;
    return true;
}

void clearResampler(quibrel_song& song) {
    if (song.resampler != nullptr) soxr_clear(static_cast<soxr_t>(song.resampler));
}

void stopResampler(quibrel_song& song) {
    if (song.resampler != nullptr) soxr_delete(static_cast<soxr_t>(song.resampler));
    song.resampler = nullptr;
}
