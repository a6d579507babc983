// What the window's Export command writes: the formats it offers for the
// engine heard, and one export job per song with its output file. The jobs
// are those of quibrel-cli export, so a file written here has the same
// bytes as the command line's.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "player_session.h"
#include "song_export/export_job.h"

struct ExportFormatChoice {
    QString name;            // as the dialog lists it
    QString extension;       // without the dot
    bool encoded = false;    // false: the classic 8-bit WAV
    EncodedFormat format{};  // when encoded
    int rate = 0;            // the file's sample rate; 0: the format's own for the engine
};

// The classic engine offers its 8-bit WAV first, then the encoded formats;
// the hi-fi engine writes only encoded formats.
std::vector<ExportFormatChoice> exportFormatChoices(SoundEngine engine);

// One song to one file in a format, at the settings heard, from the engine
// heard, at the rate exportEncoding gives, as quibrel-cli export writes by
// default.
ExportJob exportJobFor(const std::string& song, const std::string& output, const ExportFormatChoice& format,
                       const PlayerSettings& settings, const SoundSettings& sound);

// The outputs of songs written into a folder: each named after its song,
// with the format's extension; songs of the same name get " (2)", " (3)".
std::vector<std::string> outputsInFolder(const std::vector<std::string>& songs, const std::string& folder,
                                         const QString& extension);

// path with the extension added unless it ends in it already.
std::string withExtension(const std::string& path, const QString& extension);
