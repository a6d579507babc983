// Steps every quibrel-cli command shares: the emulation settings pushed
// through the setters, and loading a song with its failure reported.
#include <cstdio>

#include "commands.h"
#include "exit_status.h"
#include "formats/read_song.h"
#include "formats/song_text.h"
#include "io/output_file.h"
#include "loader/load_song.h"
#include "loader/song_image.h"

LoadedSong::~LoadedSong() {
    releaseSong(song);
}

void applySettings(ChipEmulator& chip, const SettingChoices& settings) {
    setWaveform(chip, settings.waveform);
    setVolumeCurve(chip, settings.volumeCurve);
    setDrumWidth(chip, settings.drumWidth);
}

bool loadSongOrReport(const std::string& path, LoadedSong& loaded, int& exitStatus) {
    LoadError result = loadSong(*loaded.chip, loaded.song, path.c_str());
    if (result == LoadError::Ok) return true;
    std::fprintf(stderr, "quibrel-cli: %s: %s\n", path.c_str(), loadErrorText(result));
    exitStatus = loadExitStatus(result);
    return false;
}

bool openCliOutput(OutputFile& output, const std::string& path) {
    if (path != "-") return openOutputFile(output, path);
    openStandardOutput(output);
    return true;
}

std::string shownPath(const std::string& path) {
    return printableSongText(path);
}

bool readSongOrReport(const std::string& path, SongRecord& song, int& exitStatus) {
    const SongReadResult result = readSongFile(path.c_str(), song);
    if (result.error == SongReadError::Ok) return true;
    std::fprintf(stderr, "quibrel-cli: %s: %s: %s\n", shownPath(path).c_str(),
                 songReadErrorText(result.error), result.detail.c_str());
    exitStatus = readExitStatus(result.error);
    return false;
}

PlayerSettings playerSettings(const SettingChoices& settings) {
    PlayerSettings player;
    player.waveform = settings.waveform;
    player.volumeCurve = settings.volumeCurve;
    player.drumWidth = settings.drumWidth;
    return player;
}
