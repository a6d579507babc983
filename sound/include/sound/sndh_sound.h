// An SNDH song as the sound settings play it: the subtune a path names
// ("song.sndh#2"), how long the subtune plays and its fade, and the
// emulated Atari ST started at the settings' rate, machine and layout. The
// fronts and the exports take these choices from here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "atari_st/sndh_run.h"
#include "sndh/sndh_song.h"
#include "sound/song_length.h"
#include "sound/sound_settings.h"

// A subtune whose tags give no length plays this long, its last
// kSndhUnknownFadeSeconds (or the settings' longer fade) fading out.
inline constexpr double kSndhUnknownSeconds = 180.0;
inline constexpr double kSndhUnknownFadeSeconds = 10.0;

// "song.sndh#2" names the file song.sndh and its subtune 2, unless a file
// is named so itself; any other path names its file and subtune 0 (the
// song's default).
void splitSubtunePath(const std::string& path, std::string& file, int& subtune);
// Whether the path (with or without a subtune) names an SNDH song file.
bool isSndhPath(const std::string& path);
// The subtune to play: `asked`, or the song's default for 0; 0 when the
// song has no such subtune.
int sndhSubtuneFor(const SndhSong& song, int asked);

struct SndhLength {
    int64_t samples = 0;
    SongFade fade;
    bool fromTags = false;  // FRMS or TIME gave the length
};
// The subtune's length at `rate`: its ticks (FRMS) at the song's tick
// rate, else its seconds (TIME), with the settings' fade; else the default
// above.
SndhLength sndhLength(const SndhSong& song, int subtune, const SoundSettings& settings, uint32_t rate);

// False, with what is wrong in words, when the song does not start (its
// init loops or crashes, or the engine refuses the settings).
bool startSndhSound(std::unique_ptr<atari_st::SndhRun>& run, const SndhSong& song, int subtune,
                    const SoundSettings& settings, bool twoChannels, std::string& failure);
