// Storage of the start-up values shared by the audio output and the shell.
#include "audio/shell_values.h"

int outputBits = 8;
HWND mainWindow = nullptr;
