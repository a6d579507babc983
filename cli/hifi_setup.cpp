// Starting the hi-fi engine on a song read by the formats path, with the
// reason on standard error when it cannot play it.
#include <string>

#include "exit_status.h"
#include "hifi_commands.h"
#include "hifi_playback/hifi_song_player.h"

bool startHifiOrReport(HifiSongPlayer& player, const SongRecord& song, const std::string& path, uint32_t rate,
                       int& exitStatus) {
    const HifiResult result = startHifiSong(player, song, rate);
    if (result == HifiResult::Ok) return true;
    std::string what = "the hi-fi engine cannot play it";
    if (result == HifiResult::BadConfig) {
        what += ": its chip clock of " + std::to_string(song.clockHz) +
                " Hz steps less than once a frame at " + std::to_string(song.frameRate) + " frames a second";
    } else if (result == HifiResult::ResamplerFailed) {
        what += ": the resampler refused the conversion";
    }
    exitStatus = reportFailure(path, what, kExitHifiRefused);
    return false;
}
