// Texts for the window, from the song as the core describes it.
#include "song_texts.h"

#include <QFileInfo>

#include "formats/song_text.h"

// Turns sample counts, song records and setting numbers into text for display, with a fixed answer
// for input out of range. Times are rounded down to whole seconds and have no hours: 3,000,000
// samples at 44,100 Hz give 1:08, and an hour gives 60:00.
QString clockText(int64_t samples, int sampleRate) {
    if (sampleRate <= 0) return QStringLiteral("0:00");
    const int64_t seconds = std::max<int64_t>(samples, 0) / sampleRate;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

// Four significant digits without trailing zeros: 2,000,000 Hz shows as 2, and 1,773,400 Hz as
// 1.773.
QString formatLine(const SongInfo& song, const std::string& machine) {
    const QString line = QStringLiteral("%1, %2 MHz clock, %3 Hz frames")
                             .arg(QString::fromLatin1(songFormatName(song.format)))
                             .arg(song.clockHz / 1e6, 0, 'g', 4)
                             .arg(song.frameRate);
    return machine.empty() ? line : line + QStringLiteral(", as ") + QString::fromStdString(machine);
}

QString songText(const std::string& raw) {
    return QString::fromStdString(printableSongText(raw));
}

// The conversion from std::string goes by length, so zero characters inside the text would survive
// it; they are removed here.
QString plainSongText(const std::string& raw) {
    return QString::fromStdString(songTextUtf8(raw)).remove(QChar(0));
}

QString waveformName(int waveform) {
    static const char* const kNames[] = {"Square", "Sinus", "Triangular", "Scie", "Inverse scie"};
    return waveform >= 0 && waveform < 5 ? QString::fromLatin1(kNames[waveform]) : QStringLiteral("?");
}

QString volumeCurveName(int curve) {
    static const char* const kNames[] = {"Logarithm", "Logarithm 2", "Linear"};
    return curve >= 0 && curve < 3 ? QString::fromLatin1(kNames[curve]) : QStringLiteral("?");
}
