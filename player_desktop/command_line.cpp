// quibrel-player's options and help, read by QCommandLineParser.
#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>

namespace {

// Describes one set of options for two parsers: one that answers help and version early, one that
// collects the songs. answerHelpOrVersion scans the raw arguments first, so that an ordinary
// launch builds no application there. songsNamed runs later, on the application already made, and
// turns the positional arguments into absolute paths.
void describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Quibrel Player: plays YM chip-music songs and playlists.\n"
                       "\n"
                       "Songs and folders named (with their subfolders) are added to the list\n"
                       "and played, by the player already running if there is one. Without any,\n"
                       "the last session comes back, paused where it was.\n"
                       "\n"
                       "In a terminal or a script use quibrel-cli; the classic program is quibrel.\n"
                       "The manual page (man quibrel-player) lists the keys and files."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("SONG|FOLDER"),
                                 QStringLiteral("Song files and folders to play."),
                                 QStringLiteral("[SONG|FOLDER...]"));
}

// Whole arguments are compared, from index 1 to pass over the program's name. A "--" ends the
// options, and what follows it counts as a file name: "-- -h" gives false, "-h --" gives true.
bool asksForHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return false;
        for (const char* option : {"-h", "--help", "--help-all", "-v", "--version", "-?"})
            if (std::strcmp(argv[i], option) == 0) return true;
    }
    return false;
}

}  // namespace

void nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("quibrel-player"));
    QCoreApplication::setOrganizationName(QStringLiteral("quibrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUIBREL_VERSION));
}

void answerHelpOrVersion(int argc, char** argv) {
    if (!asksForHelpOrVersion(argc, argv)) return;
    // A core application: no display is opened; process() prints and exits.
    QCoreApplication app(argc, argv);
    // The names must be set before process(), which prints the application's name and version for
    // --version.
    nameApplication();
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);
}

QStringList songsNamed(const QCoreApplication& app) {
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);
    QStringList named;
    // A relative path is resolved against this process's working folder: "a.ym" named in /music
    // becomes "/music/a.ym".
    for (const QString& path : parser.positionalArguments()) named << QFileInfo(path).absoluteFilePath();
    return named;
}
