// The start-up values shared by the audio output and the shell: set once at
// start-up, read by the streamer, the export and the commands.
#pragma once

#include <windows.h>

// Output sample width, 8 or 16; 8 until start-up decides it from the device.
// The export sets it to 8 while it runs.
extern int outputBits;

// The main window: it receives the device's completion notices, and the
// audio and the commands set its title.
extern HWND mainWindow;
