// The player as a remote-controllable media player for the desktop (the
// MPRIS interfaces on /org/mpris/MediaPlayer2, bus name
// org.mpris.MediaPlayer2.quibrel_player): play, pause, next, previous,
// seek and set position, volume, loop status (None or Playlist) and
// shuffle, the song's metadata, the play state and position.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

// Declares what desktop remotes see on the session bus: one adaptor answers for the application
// (raise, quit, identity), the other for playback. Both hold a reference to the same PlayerWindow.
// Qt exports the adaptors' properties, public slots and signals by introspection, so the names and
// types written here are the bus interface itself.
class PlayerWindow;

// Registers the interfaces for window on the session bus; false without one.
bool publishMpris(PlayerWindow& window);

class MprisRootAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    // holder becomes the adaptor's parent, which is how Qt finds the adaptor when that object is
    // registered on the bus. The window is kept by reference and must outlive the adaptor.
    MprisRootAdaptor(QObject* holder, PlayerWindow& window);
    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Quibrel Player"); }
    QString desktopEntry() const { return QStringLiteral("quibrel-player"); }
    QStringList supportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList supportedMimeTypes() const;

public Q_SLOTS:
    // The slots start with capitals because Qt publishes them under their C++ names; renaming one
    // breaks the remotes that call it.
    void Raise();
    void Quit();

private:
    PlayerWindow& window_;
};

class MprisPlayerAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ canControl)
    Q_PROPERTY(bool CanGoPrevious READ canControl)
    Q_PROPERTY(bool CanPlay READ canControl)
    Q_PROPERTY(bool CanPause READ canControl)
    Q_PROPERTY(bool CanSeek READ canControl)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    MprisPlayerAdaptor(QObject* holder, PlayerWindow& window);
    QString playbackStatus() const;
    QVariantMap metadata() const;
    // Microseconds, as MPRIS counts time; qlonglong gives the 64-bit integer the bus type needs.
    qlonglong position() const;
    double volume() const;
    void setVolume(double volume);
    QString loopStatus() const;
    void setLoopStatus(const QString& status);
    bool shuffle() const;
    void setShuffle(bool on);
    // Also read for MinimumRate and MaximumRate, so the range offered is 1.0 to 1.0.
    double rate() const { return 1.0; }
    // Rate has to be writable, but the value is dropped: after writing 2.0 a remote still reads
    // 1.0.
    void setRate(double) {}
    // Answers six Can properties at once, and stays true even when no song is loaded.
    bool canControl() const { return true; }

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& track, qlonglong position);
    void OpenUri(const QString& uri);

Q_SIGNALS:
    // Qt relays an adaptor's signals to the bus. Remotes usually count the position on by
    // themselves, so they need this to learn of a jump.
    void Seeked(qlonglong position);

private:
    void announce(const QStringList& names) const;

    PlayerWindow& window_;
};
