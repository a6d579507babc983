// The program's entry: registers and creates the main window, picks the
// output width the wave-out device offers, opens the device, sets up the
// emulator and runs the message loop until the window is gone.
#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>

#include "app/app.h"
#include "app/titles.h"
#include "audio/shell_values.h"
#include "audio/wave_streamer.h"
#include "emulator/chip_emulator.h"

HINSTANCE instanceHandle = nullptr;

namespace {

// Exit status after a start-up error box; a normal end returns 0.
constexpr int kStartupFailed = 1;

void showDeviceError(LPCSTR text) {
    MessageBoxA(nullptr, text, kStartupErrorCaption, MB_OK | MB_ICONHAND);
}

// 16 bits if the device plays 22.05 kHz mono at 16 bits, else 8 if it plays
// it at 8; 0 (after a box) when it plays neither or cannot be asked.
int deviceOutputBits() {
    WAVEOUTCAPSA capabilities = {};
    if (waveOutGetDevCapsA(WAVE_MAPPER, &capabilities, sizeof capabilities) != MMSYSERR_NOERROR) {
        showDeviceError("WaveOut Device already in use.");
        return 0;
    }
    if (capabilities.dwFormats & WAVE_FORMAT_2M16) {
        return 16;
    }
    if (capabilities.dwFormats & WAVE_FORMAT_2M08) {
        return 8;
    }
    showDeviceError("WaveOut Device does not support playback.");
    return 0;
}

int runMessageLoop() {
    MSG message = {};
    while (GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR, int showCommand) {
    instanceHandle = instance;
    if (previousInstance == nullptr && registerMainClass(instance) == 0) {
        return 0;
    }
    if (createMainWindow(instance, showCommand) == 0) {
        return 0;
    }
    DragAcceptFiles(mainWindow, TRUE);
    int bits = deviceOutputBits();
    if (bits == 0) {
        return kStartupFailed;
    }
    outputBits = bits;
    if (openDevice() == 0) {
        return kStartupFailed;
    }
    initialise(theChip(), outputBits);
    return runMessageLoop();
}
