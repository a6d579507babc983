// A song as 16-bit PCM for the encoded exports: loaded on an emulator of its
// own (nothing shared, so that batch workers can each hold one), rendered in
// the calls playback makes, with the texts its tags carry.
#pragma once

#include <cstdint>
#include <string>

#include "commands.h"
#include "encode/encoder.h"

struct SongPcm {
    LoadedSong loaded;
    int64_t samples = 0;  // one pass through the song, as the WAV export writes
    EncodeTags tags;
};

// Loads path at the settings, as a freshly started program at 16-bit output
// has it. False on a failure, with its text and exit status.
bool loadSongPcm(const std::string& path, const SettingChoices& settings, SongPcm& pcm, std::string& failure,
                 int& status);
// Renders kStreamBufferSamples samples, what playback hands the sound device.
void renderSongPcm(SongPcm& pcm, int16_t* out);
