// The menu's dispatcher: turns each command number into its action and asks
// for a repaint afterwards, except after Quit, when the window is gone.
#include <windows.h>

#include "app/app.h"
#include "app/resource.h"
#include "audio/shell_values.h"
#include "audio/wave_streamer.h"

namespace {

void playChosenFile() {
    // A running song plays on while the dialog is open; cancelling changes nothing.
    const char* path = chooseSongFile();
    if (path != nullptr) {
        playFile(path);
    }
}

}  // namespace

void onCommand(HWND window, int command) {
    switch (command) {
        case CmdPlay:
            playChosenFile();
            break;
        case CmdStop:
            stopStreaming();
            break;
        case CmdQuit:
            closeDevice();
            DestroyWindow(window);
            return;
        case CmdEmulation:
            DialogBoxParamA(instanceHandle, "DIALOG_2", window, EmulationDialog, 0);
            break;
        case CmdAbout:
            DialogBoxParamA(instanceHandle, "DIALOG_1", window, AboutDialog, 0);
            break;
        case CmdWaveSample:
            exportWav();
            break;
        default:
            // Song, Replay and PlayList have no action, nor has any unknown number.
            break;
    }
    InvalidateRect(window, nullptr, TRUE);
}
