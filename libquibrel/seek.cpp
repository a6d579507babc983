// Seeking: the engine goes to the frame with its effects started afresh,
// what was rendered ahead is dropped, and the output's position becomes the
// frame's start.
#include "song_handle.h"

extern "C" quibrel_result quibrel_seek_frame(quibrel_song* song, uint32_t frame) {
    if (song == nullptr) return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "no song");
    const SongRecord& record = song->record;
    if (frame >= record.frameCount)
        return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "the song has no such frame");
    if (song->hifi) {
        seekHifiSong(*song->hifi, frame);
        song->fadeAt = static_cast<int64_t>(frameStartSample(record, frame, song->settings.rate));
    } else {
        seekFrame(*song->classic, frame);
        clearResampler(*song);
        song->fadeAt = static_cast<int64_t>(frameStartSample(record, frame, 22050));
        song->chipSamplesLeft = song->fade.total - song->fadeAt;
    }
    song->ready.clear();
    song->readyAt = 0;
    song->drained = false;
    song->position = frameStartSample(record, frame, song->settings.rate);
    return QUIBREL_OK;
}

extern "C" quibrel_result quibrel_seek_ms(quibrel_song* song, uint64_t ms) {
    if (song == nullptr) return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "no song");
    const uint64_t frame = ms * song->record.frameRate / 1000;
    if (frame >= song->record.frameCount)
        return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "past the song's end");
    return quibrel_seek_frame(song, static_cast<uint32_t>(frame));
}
