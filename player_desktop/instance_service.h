// One player per session over D-Bus: the first instance owns the name
// org.quibrel.Player and takes songs from later launches, which hand them
// over and exit. Without a session bus every launch runs on its own.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

class PlayerWindow;

// Hands songs (absolute paths) to a running instance; true when one took
// them, so that this launch can end.
bool handToRunningInstance(const QStringList& songs);

// Claims the name for window; false when the bus or the name is not to be had.
bool claimInstance(PlayerWindow& window);

// org.quibrel.Player on /org/quibrel/Player: AddSongs(paths, play) and the
// list as the window has it.
class InstanceAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quibrel.Player")
public:
    InstanceAdaptor(QObject* holder, PlayerWindow& window);

public Q_SLOTS:
    void AddSongs(const QStringList& paths, bool play);
    QStringList Playlist() const;
    // The reason each entry could not be played ("" for a playable one).
    QStringList Failures() const;

private:
    PlayerWindow& window_;
};
