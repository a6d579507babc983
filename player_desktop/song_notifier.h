// A desktop notification (freedesktop Notifications over D-Bus) when a song
// starts while the window is not the active one: the title, with the author
// and file below. Each replaces the one before, so that a list played in
// the background leaves one bubble, not a pile. Off when the user says so
// (the window's Settings > Notify when a song starts).
#pragma once

#include <QDBusConnection>
#include <QObject>

#include "player/player_types.h"

class PlayerWindow;

class SongNotifier final : public QObject {
    Q_OBJECT
public:
    SongNotifier(PlayerWindow& window, const QDBusConnection& bus);

    // Sends the notification of a song that started (without asking
    // whether the window is active).
    void notify(const SongInfo& song);

private:
    PlayerWindow& window_;
    QDBusConnection bus_;
    uint replaces_ = 0;  // the id of our last notification
};
