// The settings pushed through the classic setters, and the loaded song's
// release.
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
