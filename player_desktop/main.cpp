// quibrel-player: the desktop player. Songs and folders named on the
// command line are played at once; without any, the last session comes
// back paused where it was.
#include <QApplication>
#include <QCommandLineParser>

#include "player_window.h"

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
    const std::vector<std::string> songs = songPathsFor(parser.positionalArguments());

    PlayerWindow window;
    window.restoreSession(songs.empty());
    window.addSongs(songs, true);
    window.show();
    return QApplication::exec();
}
