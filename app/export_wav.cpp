// The "Wave Sample" command: asks for a song and a target, stops playback,
// loads the song afresh and renders it whole into an 8-bit WAVE file.
#include <cstdint>
#include <new>

#include <windows.h>

#include "app/app.h"
#include "app/titles.h"
#include "audio/shell_values.h"
#include "audio/wav_export.h"
#include "io/output_file.h"
#include "audio/wave_streamer.h"
#include "loader/load_song.h"
#include "loader/song_image.h"

namespace {

// The steps after the render buffer was taken; each failing step ends the
// export, leaving done what was done before it.
void exportChosenSong(uint8_t* buffer) {
    const char* songPath = chooseSongFile();
    if (songPath == nullptr) {
        return;
    }
    if (theStreamer().streaming) {
        stopStreaming();
    }
    LoadError loaded = loadSong(theChip(), theSong(), songPath);
    if (loaded != LoadError::Ok) {
        showErrorBox(describeLoadFailure(loaded, songPath).c_str());
        return;
    }
    int64_t count = wavSampleCount(theSong());
    const char* wavPath = chooseWavFile();
    if (wavPath == nullptr) {
        return;
    }
    // Writing over the song would lose it.
    if (isSameFile(wavPath, songPath)) {
        showErrorBox("The WAVE file cannot be the song it is made from.");
        return;
    }
    WavStream stream;
    WavError written = writeWavHeader(wavPath, count, stream);
    if (written == WavError::Ok) {
        SetWindowTextA(mainWindow, kTitleExporting);
        written = renderSongToWav(stream, count, buffer, theChip(), theSong(), outputBits);
        SetWindowTextA(mainWindow, kTitleIdle);
    }
    if (written != WavError::Ok) {
        showErrorBox(wavErrorText(written));
    }
}

}  // namespace

void exportWav() {
    uint8_t* buffer = new (std::nothrow) uint8_t[kExportChunkSamples * outputBits / 8];
    if (buffer == nullptr) {
        return;
    }
    exportChosenSong(buffer);
    delete[] buffer;
}
