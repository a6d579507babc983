// Starting the hi-fi engine on a song read by the formats path, with the
// reason in words when it cannot play it.
#include <string>

#include "hifi_commands.h"
#include "hifi_playback/hifi_song_player.h"

bool startHifiSongOrSay(HifiSongPlayer& player, const SongRecord& song, uint32_t rate, std::string& failure) {
    const HifiResult result = startHifiSong(player, song, rate);
    if (result == HifiResult::Ok) return true;
    failure = "the hi-fi engine cannot play it";
    if (result == HifiResult::BadConfig) {
        failure += ": its chip clock of " + std::to_string(song.clockHz) +
                   " Hz steps less than once a frame at " + std::to_string(song.frameRate) +
                   " frames a second";
    } else if (result == HifiResult::ResamplerFailed) {
        failure += ": the resampler refused the conversion";
    }
    return false;
}
