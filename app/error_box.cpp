// The one way the shell tells the user that a song or a WAVE file failed:
// a modal box over the main window.
#include <windows.h>

#include "app/app.h"
#include "app/titles.h"
#include "audio/shell_values.h"

void showErrorBox(const char* text) {
    MessageBoxA(mainWindow, text, kErrorCaption, MB_OK | MB_ICONEXCLAMATION);
}
