// The one place a sample source is made from the sound settings: the
// players' factory and a song's source started at once (exports, tests).
#pragma once

#include <memory>
#include <string>

#include "formats/song_record.h"
#include "playback/song_player.h"
#include "sound/sample_source.h"
#include "sound/sound_settings.h"

// A source for the settings' engine, not started; the player core starts
// it on each song. The hi-fi engine where it is built, else the classic;
// an SNDH song record plays on the emulated Atari ST (hi-fi engine only).
std::unique_ptr<SampleSource> makeSoundSource(const SoundSettings& settings);
SourceFactory soundSourceFactory(const SoundSettings& settings);

// A source started on song (which outlives it) with the settings; null,
// with the reason in words, when the engine cannot play the song.
std::unique_ptr<SampleSource> startSoundSource(const SongRecord& song, const SoundSettings& settings,
                                               const PlayerSettings& emulation, std::string& problem);
