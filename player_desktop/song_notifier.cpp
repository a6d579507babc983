// The Notify call, answered asynchronously: the id it returns is the one
// the next notification replaces. A desktop without the service just
// answers with an error, which is dropped.
#include "song_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "player_window.h"
#include "song_texts.h"

SongNotifier::SongNotifier(PlayerWindow& window, const QDBusConnection& bus)
    : QObject(&window), window_(window), bus_(bus) {
    connect(&window, &PlayerWindow::songStarted, this, [this](const SongInfo& song) {
        if (window_.notifySongs() && !window_.isActiveWindow()) notify(song);
    });
}

void SongNotifier::notify(const SongInfo& song) {
    if (!bus_.isConnected()) return;
    const QString file = QString::fromStdString(song.path).section(QChar('/'), -1);
    const QString title = song.title.empty() ? file : plainSongText(song.title);
    QStringList lines;
    if (!song.author.empty()) lines << plainSongText(song.author);
    lines << file;
    // The body may hold markup: the song's texts are escaped for it.
    const QString body = lines.join(QChar('\n')).toHtmlEscaped();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("quibrel-player"));
    hints.insert(QStringLiteral("transient"), true);
    call << QStringLiteral("Quibrel Player") << replaces_ << QStringLiteral("quibrel-player") << title << body
         << QStringList() << hints << int{5000};
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<uint> reply = *done;
        if (reply.isValid()) replaces_ = reply.value();
        done->deleteLater();
    });
}
