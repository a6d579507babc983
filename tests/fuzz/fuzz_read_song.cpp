// Fuzz target for the formats path: any bytes through container detection,
// the LHA levels, lh5 or stored data, and every format's reader into a song
// record; a record that reads is started on the player and rendered for a
// few frames with every effect it asks for, and on the hi-fi song player
// too. Whatever the bytes, the result is a kind of failure or a record
// whose fields hold what the players need. The member cap is the
// program's own: what a header declares costs only what the data give.
#include <cstdint>
#include <cstring>
#include <vector>

#include "formats/read_song.h"
#include "playback/song_player.h"
#ifdef QUIBREL_HIFI
#include "hifi_playback/hifi_song_player.h"
#endif

namespace {

bool consistent(const SongRecord& song) {
    return song.frameCount > 0 &&
           song.frames.size() == static_cast<size_t>(song.frameCount) * kRecordFrameSize &&
           song.loopFrame < song.frameCount && song.frameRate >= 1 && song.frameRate <= 22050 &&
           song.clockHz >= 1 && song.clockHz <= 5000000;
}

#ifdef QUIBREL_HIFI
// A tenth of a second, a seek to the last frame and a little more; a song
// whose clock steps less than once a frame is refused, never played.
void playOnHifi(const SongRecord& song) {
    HifiSongPlayer player;
    const HifiResult result = startHifiSong(player, song, 44100);
    if (result != HifiResult::Ok) {
        if (result != HifiResult::BadConfig || player.engine != nullptr) __builtin_trap();
        return;
    }
    std::vector<int16_t> out(4410);
    if (renderHifi(*player.engine, out.data(), 4410) != 4410) __builtin_trap();
    seekHifiSong(player, song.frameCount - 1);
    if (renderHifi(*player.engine, out.data(), 2000) != 2000) __builtin_trap();
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SongPlayer* player = new SongPlayer();
    SongRecord song;
    const SongReadResult result = readSongBytes(data, size, song);
    if (static_cast<int>(result.error) < 0 || static_cast<int>(result.error) > 8) __builtin_trap();
    if (result.error != SongReadError::Ok) {
        if (song.frameCount != 0 || !song.frames.empty() || result.detail.empty()) __builtin_trap();
        return 0;
    }
    if (!consistent(song)) __builtin_trap();
    // A few frames at both widths, and a seek; the renderer must stay in bounds.
    std::vector<uint8_t> out(4 * 441 * 2);
    startSong(*player, song, PlayerSettings{}, 16);
    renderSamples(*player, out.data(), 4 * 441);
    seekFrame(*player, song.frameCount - 1);
    startSong(*player, song, PlayerSettings{}, 8);
    renderSamples(*player, out.data(), 3 * 441);
#ifdef QUIBREL_HIFI
    playOnHifi(song);
#endif
    return 0;
}
