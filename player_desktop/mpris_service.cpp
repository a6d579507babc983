// The MPRIS interfaces over the window's transport and view. Times are in
// microseconds; a position asked for is turned into the song's frame, so a
// seek lands on a whole frame.
#include "mpris_service.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUrl>
#include <cmath>

#include "player_window.h"
#include "song_texts.h"

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

QString trackId(const PlayerView& view) {
    return QStringLiteral("/org/quibrel/Player/track/%1").arg(view.hasSong ? view.song.entry : 0);
}

int64_t microseconds(int64_t samples, int sampleRate) {
    return sampleRate > 0 ? samples * 1000000 / sampleRate : 0;
}

// The frame that starts at or before a time of the song.
int64_t frameAt(qlonglong microseconds, const SongInfo& song) {
    return std::max<qlonglong>(microseconds, 0) * song.frameRate / 1000000;
}

}  // namespace

bool publishMpris(PlayerWindow& window) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    auto* holder = new QObject(&window);
    new MprisRootAdaptor(holder, window);
    new MprisPlayerAdaptor(holder, window);
    return bus.registerObject(kPath, holder, QDBusConnection::ExportAdaptors) &&
           bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.quibrel_player"));
}

MprisRootAdaptor::MprisRootAdaptor(QObject* holder, PlayerWindow& window)
    : QDBusAbstractAdaptor(holder), window_(window) {}

QStringList MprisRootAdaptor::supportedMimeTypes() const {
    return {QStringLiteral("audio/x-ym")};
}

void MprisRootAdaptor::Raise() {
    window_.bringToFront();
}

void MprisRootAdaptor::Quit() {
    window_.close();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* holder, PlayerWindow& window)
    : QDBusAbstractAdaptor(holder), window_(window) {
    connect(&window, &PlayerWindow::songChanged, this, [this] {
        announce({QStringLiteral("Metadata"), QStringLiteral("PlaybackStatus")});
    });
    connect(&window, &PlayerWindow::stateChanged, this,
            [this] { announce({QStringLiteral("PlaybackStatus")}); });
    connect(&window, &PlayerWindow::seeked, this, [this](int64_t at) { Q_EMIT Seeked(at); });
    connect(&window, &PlayerWindow::modesChanged, this, [this] {
        announce({QStringLiteral("LoopStatus"), QStringLiteral("Shuffle")});
    });
}

QString MprisPlayerAdaptor::playbackStatus() const {
    switch (window_.status()) {
        case PlayStatus::Playing:
            return QStringLiteral("Playing");
        case PlayStatus::Paused:
            return QStringLiteral("Paused");
        case PlayStatus::Stopped:
            break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    const PlayerView view = window_.view();
    if (!view.hasSong) return {};
    QVariantMap map;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId(view))));
    map.insert(QStringLiteral("mpris:length"),
               QVariant::fromValue<qlonglong>(microseconds(view.song.lengthSamples, view.sampleRate)));
    const QString path = QString::fromStdString(view.song.path);
    map.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(path).toString());
    // The texts as the song has them: a desktop shows them as it shows
    // any text, nothing of ours escaped in them.
    const QString title = plainSongText(view.song.title);
    map.insert(QStringLiteral("xesam:title"), title.isEmpty() ? path.section(QChar('/'), -1) : title);
    if (!view.song.author.empty()) {
        map.insert(QStringLiteral("xesam:artist"), QStringList{plainSongText(view.song.author)});
        map.insert(QStringLiteral("xesam:albumArtist"), QStringList{plainSongText(view.song.author)});
    }
    if (!view.song.comment.empty())
        map.insert(QStringLiteral("xesam:comment"), QStringList{plainSongText(view.song.comment)});
    map.insert(QStringLiteral("xesam:genre"), QStringList{QStringLiteral("Chiptune")});
    if (view.song.entry >= 0) map.insert(QStringLiteral("xesam:trackNumber"), view.song.entry + 1);
    return map;
}

// The start of the frame sounding, so that a position set reads back as asked.
qlonglong MprisPlayerAdaptor::position() const {
    const PlayerView view = window_.view();
    if (!view.hasSong || view.song.frameRate == 0) return 0;
    return view.frame * 1000000 / view.song.frameRate;
}

double MprisPlayerAdaptor::volume() const {
    return std::pow(10.0, window_.view().gainDb / 20.0);
}

// Not a number or infinite: refused, the volume stays.
void MprisPlayerAdaptor::setVolume(double volume) {
    if (!std::isfinite(volume)) return;
    const double decibels = volume <= 0.0 ? kMinGainDb : 20.0 * std::log10(volume);
    window_.setVolumeDb(static_cast<int>(std::lround(decibels)));
}

void MprisPlayerAdaptor::Next() {
    window_.next();
}

void MprisPlayerAdaptor::Previous() {
    window_.previous();
}

void MprisPlayerAdaptor::Pause() {
    window_.pause();
}

void MprisPlayerAdaptor::PlayPause() {
    window_.playPause();
}

void MprisPlayerAdaptor::Stop() {
    window_.stop();
}

void MprisPlayerAdaptor::Play() {
    window_.play();
}

QString MprisPlayerAdaptor::loopStatus() const {
    return window_.controller().repeat() ? QStringLiteral("Playlist") : QStringLiteral("None");
}

// The player repeats lists, not single songs: "Track" repeats the list too.
void MprisPlayerAdaptor::setLoopStatus(const QString& status) {
    window_.setRepeat(status != QLatin1String("None"));
}

bool MprisPlayerAdaptor::shuffle() const {
    return window_.controller().shuffle();
}

void MprisPlayerAdaptor::setShuffle(bool on) {
    window_.setShuffle(on);
}

// Any offset: the core saturates it, and a seek past the song's end goes
// on to the next song.
void MprisPlayerAdaptor::Seek(qlonglong offset) {
    const PlayerView view = window_.view();
    if (!view.hasSong) return;
    window_.seekBy(static_cast<double>(offset) / 1e6);
    const qlonglong length = microseconds(view.song.lengthSamples, view.sampleRate);
    const qlonglong from = position();
    const qlonglong to =
        offset > 0 ? (offset > length - from ? length : from + offset) : (offset < -from ? 0 : from + offset);
    if (to < length) Q_EMIT Seeked(to);
}

// Ignored when the track is not the one heard, as the interface asks.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& track, qlonglong at) {
    const PlayerView view = window_.view();
    if (!view.hasSong || track.path() != trackId(view) || at < 0) return;
    if (at > microseconds(view.song.lengthSamples, view.sampleRate)) return;
    window_.seekToFrame(frameAt(at, view.song));
}

// A file URI naming no file is refused.
void MprisPlayerAdaptor::OpenUri(const QString& uri) {
    const QUrl url(uri);
    if (!url.isLocalFile()) return;
    const QString path = url.toLocalFile();
    if (path.isEmpty() || path == QLatin1String("/")) return;
    window_.addPaths({path}, true);
}

void MprisPlayerAdaptor::announce(const QStringList& names) const {
    QVariantMap changed;
    for (const QString& name : names) {
        if (name == QLatin1String("Metadata")) changed.insert(name, metadata());
        if (name == QLatin1String("PlaybackStatus")) changed.insert(name, playbackStatus());
        if (name == QLatin1String("LoopStatus")) changed.insert(name, loopStatus());
        if (name == QLatin1String("Shuffle")) changed.insert(name, shuffle());
    }
    QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
