// The two file dialogs: the song to play or export, and the WAVE file to
// write. Each returns a path in its own buffer, emptied at every call.
#include <windows.h>
#include <commdlg.h>

#include "app/app.h"
#include "audio/shell_values.h"

namespace {

// The classic size of the structure, accepted by every version of the dialogs.
constexpr DWORD kOpenFileNameSize = 76;
constexpr DWORD kFileDialogFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;  // 0x1804
constexpr int kPathBufferSize = 260;

char songFileBuffer[kPathBufferSize];
char wavFileBuffer[kPathBufferSize];

void describeDialog(OPENFILENAMEA& dialog, LPCSTR filter, char* buffer, LPCSTR title, LPCSTR extension) {
    dialog = OPENFILENAMEA{};
    dialog.lStructSize = kOpenFileNameSize;
    dialog.hwndOwner = mainWindow;
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 1;
    buffer[0] = '\0';
    dialog.lpstrFile = buffer;
    dialog.nMaxFile = kPathBufferSize;
    dialog.lpstrTitle = title;
    dialog.Flags = kFileDialogFlags;
    dialog.lpstrDefExt = extension;
}

}  // namespace

const char* chooseSongFile() {
    OPENFILENAMEA dialog;
    describeDialog(dialog, "YM SoundChip (*.YM)\0*.ym\0All files (*.*)\0*.*\0", songFileBuffer,
                   "Select an YM-File", "ym");
    if (GetOpenFileNameA(&dialog) == 0) {
        return nullptr;
    }
    return songFileBuffer;
}

// The flags are those of the song dialog; the save dialog still accepts the
// name of a file that does not exist yet.
const char* chooseWavFile() {
    OPENFILENAMEA dialog;
    describeDialog(dialog, "Wave-Sample (*.WAV)\0*.wav\0All files (*.*)\0*.*\0", wavFileBuffer,
                   "Select WAVE to generate:", "wav");
    if (GetSaveFileNameA(&dialog) == 0) {
        return nullptr;
    }
    return wavFileBuffer;
}
