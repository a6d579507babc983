// The common road from a file name to a playing song, for the Play command
// and for a file dropped on the main window.
#include <windows.h>

#include "app/app.h"
#include "app/titles.h"
#include "audio/shell_values.h"
#include "audio/wave_streamer.h"
#include "loader/load_song.h"
#include "loader/song_image.h"

namespace {

char songName[kSongNameSize];
char titleText[kTitleTextSize];

}  // namespace

// Every play loads the file afresh, so a song always starts at its first frame.
void playFile(const char* path) {
    SetWindowTextA(mainWindow, kTitleIdle);
    if (theStreamer().streaming) {
        stopStreaming();
    }
    LoadError result = loadSong(theChip(), theSong(), path);
    if (result != LoadError::Ok) {
        // Nothing plays; the user learns why.
        showErrorBox(describeLoadFailure(result, path).c_str());
        return;
    }
    startStreaming();
    songBaseName(path, songName);
    playingTitle(songName, titleText);
    SetWindowTextA(mainWindow, titleText);
}
