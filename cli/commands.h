// The commands of quibrel-cli: their options as parsed from the command line
// and the functions that run them, each returning the exit status.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/song_types.h"
#include "emulator/chip_emulator.h"
#include "formats/read_song.h"
#include "formats/song_record.h"
#include "io/output_file.h"
#include "playback/song_player.h"
#include "song_export/failure_text.h"
#include "song_export/loaded_song.h"
#include "song_export/song_settings.h"

struct ExportOptions {
    SettingChoices settings;
    bool classic = false;  // the classic program's loader and render loop
    std::string song;
    std::string output;
};

struct RenderOptions {
    SettingChoices settings;
    bool classic = false;
    int bits = 16;
    int64_t samples = -1;   // set by --samples
    double seconds = -1.0;  // set by --seconds
    std::string song;
    std::string output;
};

struct InfoOptions {
    std::string song;
    bool classic = false;
    bool json = false;
};

struct PackOptions {
    std::string member;
    std::string output;
};

int runExport(const ExportOptions& options);
int runRender(const RenderOptions& options);
int runInfo(const InfoOptions& options);
int runPack(const PackOptions& options);

// The same commands through the formats path and the song player: every
// supported format (the default).
int runSongExport(const ExportOptions& options);
int runSongRender(const RenderOptions& options);
int runSongInfo(const InfoOptions& options);
// An SNDH song's tags and subtunes (where the SNDH reader is built).
bool isSndhSong(const std::string& path);
int runSndhInfo(const InfoOptions& options);

// Loading a song, with the load result's text on standard error.
bool loadSongOrReport(const std::string& path, LoadedSong& loaded, int& exitStatus);

// Reading a song through the formats path, with what is wrong on standard
// error (the file named safely) and the exit status set.
bool readSongOrReport(const std::string& path, SongRecord& song, int& exitStatus,
                      SongReadDepth depth = SongReadDepth::Whole);

// Opens an output named on the command line: "-" is standard output. An
// output that is the input file itself is refused before anything is opened,
// and every failure is reported on standard error.
bool openCliOutput(OutputFile& output, const std::string& path, const std::string& input);

// Flushes standard output after a command printed to it: kExitOk, or
// kExitOutput with the failure said on standard error.
int finishStandardOutput();

// A failure on standard error: "quibrel-cli: NAME: WHAT", the name made
// printable; returns status.
int reportFailure(const std::string& name, const std::string& what, int status);
// What went wrong with an output, with the system's reason when it gave one.
std::string outputFailure(const char* what, const OutputFile& output);
