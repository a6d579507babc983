// A song as PCM for the encoded exports, on a player or emulator of its own
// (nothing shared, so that batch workers can each hold one): read through
// the formats path and played by the song player, or with --classic loaded
// and rendered as the classic program does, 16-bit in the calls playback
// makes; or played by the hi-fi song player as float samples at its output
// rate; with the texts its tags carry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "encode/encoder.h"
#include "formats/read_song.h"
#include "hifi_playback/hifi_song_player.h"
#include "song_export/loaded_song.h"
#include "song_export/song_settings.h"
#include "sound/song_length.h"
#include "sound/sound_settings.h"
#ifdef QUIBREL_ST_MACHINE
#include "atari_st/sndh_run.h"
#endif

struct SongPcm {
    bool classic = false;
    LoadedSong loaded;  // --classic
    SongRecord song;    // the formats path; the player plays it in place
    std::unique_ptr<SongPlayer> player;
    std::unique_ptr<HifiSongPlayer> hifi;  // --engine hifi
#ifdef QUIBREL_ST_MACHINE
    std::unique_ptr<atari_st::SndhRun> sndh;  // --engine hifi, an SNDH song on the emulated Atari ST
#endif
    int rate = 22050;     // the samples' rate
    int channels = 1;     // the hi-fi engine's layout: 2 interleaved in stereo
    int64_t samples = 0;  // one pass and the loops asked for (one pass: as the WAV export writes)
    SongFade fade;        // over the last of those samples
    EncodeTags tags;
};

// Loads path at the settings, as a freshly started program at 16-bit output
// has it. False on a failure, with its text and exit status.
bool loadSongPcm(const std::string& path, const SettingChoices& settings, const SoundSettings& sound,
                 bool classic, SongPcm& pcm, std::string& failure, int& status);
// Renders kStreamBufferSamples samples, what playback hands the sound device.
void renderSongPcm(SongPcm& pcm, int16_t* out);

// Reads path and starts the hi-fi engine on it as the settings say (an
// SNDH song, "song.sndh#2" for a subtune, on the emulated Atari ST). False
// on a failure, with its text and exit status (kExitHifiRefused if the
// engine cannot play the song).
bool loadHifiSongPcm(const std::string& path, const SoundSettings& sound, SongPcm& pcm, std::string& failure,
                     int& status);
// Whether the hi-fi engine plays the song (its samples are floats).
bool songPcmIsHifi(const SongPcm& pcm);
// Renders count float samples (of every channel) from the hi-fi engine;
// false if it gave fewer.
bool renderSongPcmFloat(SongPcm& pcm, float* out, int count);
