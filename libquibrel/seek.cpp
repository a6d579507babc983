// Seeking: the engine goes to the frame with its effects started afresh,
// what was rendered ahead is dropped, and the output's position becomes the
// frame's start. An SNDH song's machine only runs forward: it is run on to
// the frame's start (started again first for a place behind it), so that
// what follows is what an uninterrupted render gives there.
#include <algorithm>
#include <new>

#include "song_handle.h"

namespace {

// Runs the machine through count output samples, faded as a render would.
void runThrough(quibrel_song& song, uint64_t count) {
    constexpr int32_t kPiece = 4096;
    song.scratch.resize(static_cast<size_t>(kPiece) * static_cast<size_t>(song.engineChannels));
    while (count > 0) {
        const auto piece = static_cast<int32_t>(std::min<uint64_t>(count, kPiece));
        const int32_t got = atari_st::renderSndhFloat(*song.sndh, song.scratch.data(), piece);
        song.fadeAt += got;
        if (got < piece) break;
        count -= static_cast<uint64_t>(piece);
    }
}

quibrel_result seekSndh(quibrel_song& song, uint32_t frame) {
    const uint64_t target = frameStartSample(song.record, frame, song.settings.rate);
    const uint64_t readyLeft = song.ready.size() / static_cast<size_t>(song.engineChannels) - song.readyAt;
    const uint64_t rendered = song.position + readyLeft;  // where the machine's output stands
    if (target >= song.position && target <= rendered) {
        song.readyAt += target - song.position;
        song.position = target;
        return QUIBREL_OK;
    }
    try {
        uint64_t from = rendered;
        if (target < song.position) {
            const quibrel_result started = startSndhEngine(song);
            if (started != QUIBREL_OK) return started;
            from = 0;
        }
        song.ready.clear();
        song.readyAt = 0;
        runThrough(song, target - from);
    } catch (const std::bad_alloc&) {
        return failWith(QUIBREL_ERROR_OUT_OF_MEMORY);
    }
    song.position = target;
    return QUIBREL_OK;
}

}  // namespace

extern "C" quibrel_result quibrel_seek_frame(quibrel_song* song, uint32_t frame) {
    if (song == nullptr) return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "no song");
    const SongRecord& record = song->record;
    if (frame >= record.frameCount)
        return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "the song has no such frame");
    if (song->sndh) return seekSndh(*song, frame);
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
