// The hi-fi song player started as the sound settings say: the rate, and
// the machine and layout the settings give the song. Render, the exports
// and the players' hi-fi source all start it here.
#pragma once

#include <string>

#include "formats/song_record.h"
#include "hifi_playback/hifi_song_player.h"
#include "sound/sound_settings.h"

// The hi-fi engine's machine and layout for a song with these settings:
// the song's machine, its stereo layout with the separation (voices placed
// by equal power), or one channel where the caller takes only one.
HifiMachine hifiMachineFor(const SoundSettings& settings, const SongRecord& song);
HifiLayout hifiLayoutFor(const SoundSettings& settings, const SongRecord& song, bool twoChannels);

// False, with what is wrong in words, when the engine cannot play the song.
bool startHifiSound(HifiSongPlayer& player, const SongRecord& song, const SoundSettings& settings,
                    bool twoChannels, std::string& failure);
