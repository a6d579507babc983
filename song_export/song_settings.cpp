// The settings pushed through the classic setters or into the song
// player's settings, and the loaded song's release.
#include "song_export/song_settings.h"

#include "loader/song_image.h"
#include "song_export/loaded_song.h"

LoadedSong::~LoadedSong() {
    releaseSong(song);
}

void applySettings(ChipEmulator& chip, const SettingChoices& settings) {
    setWaveform(chip, settings.waveform);
    setVolumeCurve(chip, settings.volumeCurve);
    setDrumWidth(chip, settings.drumWidth);
}

PlayerSettings playerSettings(const SettingChoices& settings) {
    PlayerSettings player;
    player.waveform = settings.waveform;
    player.volumeCurve = settings.volumeCurve;
    player.drumWidth = settings.drumWidth;
    for (int voice = 0; voice < 3; ++voice) player.voiceEnabled[voice] = settings.voiceEnabled[voice];
    return player;
}

SettingChoices settingChoicesFor(const PlayerSettings& settings) {
    SettingChoices choices;
    choices.waveform = settings.waveform;
    choices.volumeCurve = settings.volumeCurve;
    choices.drumWidth = settings.drumWidth;
    for (int voice = 0; voice < 3; ++voice) choices.voiceEnabled[voice] = settings.voiceEnabled[voice];
    return choices;
}
