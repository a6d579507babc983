// quibrel-player's command line: its names, its help and version (answered
// before any window is made, so that they need no display), and the songs
// and folders it names.
#pragma once

#include <QStringList>

class QCoreApplication;

// The names the program, its settings and its desktop entry go by.
void nameApplication();

// Prints the help or the version and ends the program when the command line
// asks for either; otherwise returns, having touched nothing.
void answerHelpOrVersion(int argc, char** argv);

// The songs and folders named, as absolute paths; an unknown option ends
// the program with a message and status 1.
QStringList songsNamed(const QCoreApplication& app);
