// The window's export formats and jobs.
#include "export_plan.h"

#include <QFileInfo>
#include <set>

#include "encode/encoded_format.h"
#include "song_export/song_settings.h"

namespace {

// Turns the engine into a list of format choices, and a song with a choice into an export job. The
// encoded flag carries the difference between the two kinds of output from the list to the job.
// The other functions work out file names only and write nothing.
const char* formatTitle(EncodedFormat format) {
    switch (format) {
        case EncodedFormat::Wav16:
            return "WAV, 16-bit";
        case EncodedFormat::Flac:
            return "FLAC";
        case EncodedFormat::Ogg:
            return "Ogg Vorbis";
        case EncodedFormat::Opus:
            return "Ogg Opus";
        case EncodedFormat::Mp3:
            return "MP3";
    }
    return "";
}

}  // namespace

std::vector<ExportFormatChoice> exportFormatChoices(SoundEngine engine) {
    std::vector<ExportFormatChoice> choices;
    // The Wav16 here only fills the field: with encoded false, exportJobFor does not read the
    // format.
    if (engine == SoundEngine::Classic)
        choices.push_back({QStringLiteral("WAV, 8-bit (as the classic program)"), QStringLiteral("wav"),
                           false, EncodedFormat::Wav16});
    for (EncodedFormat format : kEncodedFormats)
        choices.push_back({QString::fromUtf8(formatTitle(format)),
                           QString::fromUtf8(encodedFormatExtension(format)), true, format});
    return choices;
}

ExportJob exportJobFor(const std::string& song, const std::string& output, const ExportFormatChoice& format,
                       const PlayerSettings& settings, const SoundSettings& sound) {
    ExportJob job;
    job.song = song;
    job.output = output;
    job.settings = settings;
    job.sound = sound;
    // For the classic WAV the job's encoding stays as ExportJob sets it up.
    if (format.encoded) job.encoding = exportEncoding(sound, format.format, format.rate);
    return job;
}

std::vector<std::string> outputsInFolder(const std::vector<std::string>& songs, const std::string& folder,
                                         const QString& extension) {
    std::vector<std::string> outputs;
    std::set<QString> taken;
    const QString base = QString::fromStdString(folder) + QChar('/');
    for (const std::string& song : songs) {
        const QString stem = QFileInfo(QString::fromStdString(song)).completeBaseName();
        QString name = stem + QChar('.') + extension;
        // The number rises until the name is free in this batch. Three songs named tune.ym from
        // different folders give tune.wav, tune (2).wav and tune (3).wav, in the order of songs.
        for (int n = 2; taken.count(name) != 0; ++n)
            name = QStringLiteral("%1 (%2).%3").arg(stem).arg(n).arg(extension);
        taken.insert(name);
        outputs.push_back((base + name).toStdString());
    }
    return outputs;
}

std::string withExtension(const std::string& path, const QString& extension) {
    const QString file = QString::fromStdString(path);
    // Case is ignored, so "tune.WAV" is returned as it stands for "wav".
    if (QFileInfo(file).suffix().compare(extension, Qt::CaseInsensitive) == 0) return path;
    return (file + QChar('.') + extension).toStdString();
}
