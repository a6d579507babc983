// The application shell: start-up, the main window and its messages, the
// menu commands, the file dialogs and the About and emulation dialogs.
#pragma once

#include <windows.h>

// Start-up values of the shell: the program's instance, for dialogs, and the
// main window's menu, for the Stop item.
extern HINSTANCE instanceHandle;
extern HMENU menuHandle;

// Main window.
ATOM registerMainClass(HINSTANCE instance);
int createMainWindow(HINSTANCE instance, int showCommand);
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Menu commands.
void onCommand(HWND window, int command);
void playFile(const char* path);
void exportWav();

// File dialogs: the chosen path (valid until the next call), or null.
const char* chooseSongFile();
const char* chooseWavFile();

// Dialog procedures.
INT_PTR CALLBACK AboutDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK EmulationDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Title of a playing song: the path's base name (at most 255 characters) into
// name, 256 bytes; "Playing:" and the name, cut to 16 characters, into title,
// 264 bytes.
inline constexpr int kSongNameSize = 256;
inline constexpr int kTitleTextSize = 264;
inline constexpr int kTitleLength = 16;
void songBaseName(const char* path, char* name);
void playingTitle(const char* name, char* title);

// A failure the user is told about: a modal box captioned "QUIBREL-Error".
void showErrorBox(const char* text);
