// Streaming playback: the loaded song plays through the wave-out device as an
// endless stream of sixteen buffers, each rendered again and re-queued when
// the device hands it back (MM_WOM_DONE to the main window).
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include "common/rates.h"

struct WaveStreamer {
    HWAVEOUT device = nullptr;  // valid while deviceOpen is set
    int deviceOpen = 0;
    int streaming = 0;   // set while the buffers are queued and refilled
    int nextBuffer = 0;  // buffer refilled on the next completion notice
    WAVEHDR headers[kStreamBufferCount] = {};
    // Notices still to come for buffers of streams that were stopped: the
    // device posts one for every buffer a reset hands back, and they must not
    // be taken for completions of the stream that runs now.
    int staleNotices = 0;
};

// The program's one streamer, in static storage.
WaveStreamer& theStreamer();

// Opens the device for outputBits at 22050 Hz mono; 1 on success, 0 (after a
// message box) on failure.
int openDevice();
void refillBuffer(int i);
void startStreaming();
void stopStreaming();
void closeDevice();

// The main window's handler of MM_WOM_DONE.
void onCompletion(WPARAM wParam, LPARAM lParam);
