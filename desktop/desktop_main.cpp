// The desktop program's entry: a Qt application showing the layer through the
// Qt presenter, real sound through SDL, then the program's own WinMain.
#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

#include "io/output_file.h"
#include "platform/presenter.h"
#include "platform/qt/qt_presenter.h"
#include "platform/sdl_wave_out.h"
#include "platform/wave_out_device.h"
#include "player/quiet_sound_library.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quibrel"));
    QApplication::setDesktopFileName(QStringLiteral("quibrel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quibrel/quibrel.png")));
    // Without a sound card the sound library's own lines stay off the terminal.
    quietSoundLibrary();
    selectWaveOutDevice(&sdlWaveOut());
    // Interrupted during a Wave Sample, the program leaves no half file.
    removeTemporariesOnSignals();
    desktop::QtPresenter presenter;
    // For timing the start-up as a whole: quit once the first window is painted.
    presenter.setCloseWhenShown(!qEnvironmentVariableIsEmpty("QUIBREL_EXIT_WHEN_SHOWN"));
    int status = platform::platformMain(argc, argv, presenter);
    selectWaveOutDevice(nullptr);
    // Qt 6.4's Wayland client can hang for good while it tears its display
    // down; the program has closed its device and files, so it ends here.
    if (QApplication::platformName() == QStringLiteral("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
