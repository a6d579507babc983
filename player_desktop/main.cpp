// quibrel-player: the desktop player. The last session comes back paused
// where it was; songs and folders named on the command line join its list
// and play at once (by the player already running, if there is one).
#include <QApplication>

#include "command_line.h"
#include "instance_service.h"
#include "mpris_service.h"
#include "player_window.h"
#include "run_statistics.h"
#include "song_notifier.h"

int main(int argc, char** argv) {
    // SDL would turn SIGINT and SIGTERM into events nobody reads: they end
    // the program as they end any other.
    qputenv("SDL_NO_SIGNAL_HANDLERS", "1");
    answerHelpOrVersion(argc, argv);
    nameApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Quibrel Player"));
    QApplication::setDesktopFileName(QStringLiteral("quibrel-player"));
    // A running player takes the songs (as absolute paths: its folder is
    // not ours) and this launch ends.
    const QStringList named = songsNamed(app);
    if (handToRunningInstance(named)) return 0;

    PlayerWindow window;
    // Two launches at once: the one that lost the name hands over after all.
    if (!claimInstance(window) && handToRunningInstance(named)) return 0;
    publishMpris(window);
    new SongNotifier(window, QDBusConnection::sessionBus());
    // Songs named join the last session's list (folders searched off the
    // window's thread) and the first of them plays.
    window.restoreSession(true);
    window.addPaths(named, true);
    measureRunIfAsked(window);
    window.show();
    return QApplication::exec();
}
