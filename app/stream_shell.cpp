// The shell's side of what the streamer tells it: the Stop item, the idle
// title and the box of a device that would not open.
#include <windows.h>

#include "app/app.h"
#include "app/resource.h"
#include "app/titles.h"
#include "audio/shell_values.h"
#include "audio/stream_shell.h"

HMENU menuHandle = nullptr;

void enableStopItem() {
    EnableMenuItem(menuHandle, CmdStop, MF_ENABLED);
}

void showIdle() {
    EnableMenuItem(menuHandle, CmdStop, MF_GRAYED);
    SetWindowTextA(mainWindow, kTitleIdle);
}

void showDeviceOpenFailed() {
    MessageBoxA(nullptr, "WaveOut Device Open Failed.", kErrorCaption, MB_OK | MB_ICONEXCLAMATION);
}
