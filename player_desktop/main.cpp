// quibrel-player: the desktop player. Songs and folders named on the
// command line are played at once (by the player already running, if there
// is one); without any, the last session comes back paused where it was.
#include <QApplication>
#include <QCommandLineParser>

#include <QFileInfo>

#include "instance_service.h"
#include "mpris_service.h"
#include "player_window.h"
#include "run_statistics.h"
#include "song_notifier.h"

int main(int argc, char** argv) {
    // SDL would turn SIGINT and SIGTERM into events nobody reads: they end
    // the program as they end any other.
    qputenv("SDL_NO_SIGNAL_HANDLERS", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quibrel-player"));
    QApplication::setOrganizationName(QStringLiteral("quibrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quibrel Player"));
    QApplication::setDesktopFileName(QStringLiteral("quibrel-player"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays YM chip music songs."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("songs"), QStringLiteral("Song files and folders to play."),
                                 QStringLiteral("[SONG|FOLDER...]"));
    parser.process(app);
    // A running player takes the songs (as absolute paths: its folder is
    // not ours) and this launch ends.
    QStringList named;
    for (const QString& path : parser.positionalArguments()) named << QFileInfo(path).absoluteFilePath();
    if (handToRunningInstance(named)) return 0;
    const std::vector<std::string> songs = songPathsFor(named);

    PlayerWindow window;
    // Two launches at once: the one that lost the name hands over after all.
    if (!claimInstance(window) && handToRunningInstance(named)) return 0;
    publishMpris(window);
    new SongNotifier(window, QDBusConnection::sessionBus());
    window.restoreSession(songs.empty());
    window.addSongs(songs, true);
    measureRunIfAsked(window);
    window.show();
    return QApplication::exec();
}
