// quibrel-player: the desktop player. The last session comes back paused
// where it was; songs and folders named on the command line join its list
// and play at once (by the player already running, if there is one).
#include <QApplication>
#include <QCommandLineParser>

#include <QFileInfo>

#include "instance_service.h"
#include "mpris_service.h"
#include "player_window.h"
#include "run_statistics.h"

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

    PlayerWindow window;
    // Two launches at once: the one that lost the name hands over after all.
    if (!claimInstance(window) && handToRunningInstance(named)) return 0;
    publishMpris(window);
    // Songs named join the last session's list (folders searched off the
    // window's thread) and the first of them plays.
    window.restoreSession(true);
    window.addPaths(named, true);
    measureRunIfAsked(window);
    window.show();
    return QApplication::exec();
}
