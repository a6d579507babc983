// Starting the hi-fi engine on a song read by the formats path, with the
// reason in words when it cannot play it.
#include <string>

#include "hifi_commands.h"
#include "hifi_playback/hifi_song_player.h"

bool startHifiSongOrSay(HifiSongPlayer& player, const SongRecord& song, uint32_t rate, std::string& failure) {
    const HifiResult result = startHifiSong(player, song, rate);
    if (result == HifiResult::Ok) return true;
    failure = hifiRefusalText(result, song);
    return false;
}
