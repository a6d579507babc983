// The program's one top-level window: its class, its creation, and the window
// procedure that routes commands, dropped files and the device's completion
// notices, and shuts the device down when the window goes.
#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>

#include "app/app.h"
#include "app/titles.h"
#include "audio/shell_values.h"
#include "audio/wave_streamer.h"

namespace {

constexpr int kDropPathSize = 260;
char dropPath[kDropPathSize];

// Only the first file of a drop is played; the others are ignored. A path
// too long for the buffer is refused: cut, it would name another file.
void playDroppedFile(HDROP drop) {
    if (DragQueryFileA(drop, 0, nullptr, 0) >= kDropPathSize) {
        showErrorBox("The path of the dropped file is too long.");
    } else {
        DragQueryFileA(drop, 0, dropPath, kDropPathSize);
        playFile(dropPath);
    }
    DragFinish(drop);
}

}  // namespace

ATOM registerMainClass(HINSTANCE instance) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = nullptr;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszMenuName = "QuibrelMenu";
    windowClass.lpszClassName = "Quibrel";
    return RegisterClassA(&windowClass);
}

// A caption, the system menu and a minimise button: no sizing, no maximising.
int createMainWindow(HINSTANCE instance, int showCommand) {
    mainWindow = CreateWindowExA(0, "Quibrel", kTitleAtStart, WS_OVERLAPPED | WS_SYSMENU | WS_MINIMIZEBOX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, 256, 48, nullptr, nullptr, instance, nullptr);
    if (mainWindow == nullptr) {
        return 0;
    }
    // The Stop item must be reachable before the menu is first opened: a
    // dropped file can start a song at once.
    menuHandle = GetMenu(mainWindow);
    ShowWindow(mainWindow, showCommand);
    UpdateWindow(mainWindow);
    return 1;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            if (theStreamer().deviceOpen) {
                closeDevice();
            }
            PostQuitMessage(0);
            return 0;
        case WM_COMMAND:
            onCommand(window, LOWORD(wParam));
            return 0;
        case WM_INITMENU:
            menuHandle = reinterpret_cast<HMENU>(wParam);
            return 0;
        case WM_DROPFILES:
            playDroppedFile(reinterpret_cast<HDROP>(wParam));
            return 0;
        case MM_WOM_DONE:
            onCompletion(wParam, lParam);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
