// A song as 16-bit PCM for the encoded exports, on a player or emulator of
// its own (nothing shared, so that batch workers can each hold one): read
// through the formats path and played by the song player, or with
// --classic loaded and rendered as the classic program does; rendered in
// the calls playback makes, with the texts its tags carry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "commands.h"
#include "encode/encoder.h"
#include "formats/read_song.h"

struct SongPcm {
    bool classic = false;
    LoadedSong loaded;  // --classic
    SongRecord song;    // the formats path; the player plays it in place
    std::unique_ptr<SongPlayer> player;
    int64_t samples = 0;  // one pass through the song, as the WAV export writes
    EncodeTags tags;
};

// Loads path at the settings, as a freshly started program at 16-bit output
// has it. False on a failure, with its text and exit status.
bool loadSongPcm(const std::string& path, const SettingChoices& settings, bool classic, SongPcm& pcm,
                 std::string& failure, int& status);
// Renders kStreamBufferSamples samples, what playback hands the sound device.
void renderSongPcm(SongPcm& pcm, int16_t* out);
