// Streaming playback over the wave-out calls. Everything runs on the GUI
// thread; the device reports finished buffers as posted window messages.
#include "audio/wave_streamer.h"

#include <cstring>

#include "audio/shell_values.h"
#include "audio/stream_shell.h"
#include "emulator/frame_interpreter.h"
#include "loader/song_image.h"

namespace {

WaveStreamer streamer;

// The samples of all sixteen buffers, enough for 16-bit output; at 8 bits
// only the first half is used. Static, so streaming allocates nothing.
uint8_t audioBlock[kStreamBufferCount * kStreamBufferSamples * 2];

// Points header i at buffer i for the current output width.
void placeBuffer(int i) {
    DWORD length = kStreamBufferSamples * (outputBits / 8);
    streamer.headers[i].lpData = (LPSTR)(audioBlock + i * length);
    streamer.headers[i].dwBufferLength = length;
}

// Hands every buffer back, unprepares and silences them all.
void resetBuffers() {
    waveOutReset(streamer.device);
    for (int i = 0; i < kStreamBufferCount; ++i) {
        waveOutUnprepareHeader(streamer.device, &streamer.headers[i], sizeof(WAVEHDR));
        placeBuffer(i);
        std::memset(streamer.headers[i].lpData, 0, streamer.headers[i].dwBufferLength);
    }
}

}  // namespace

WaveStreamer& theStreamer() {
    return streamer;
}

int openDevice() {
    streamer.deviceOpen = 0;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kSampleRate;
    format.nAvgBytesPerSec = kSampleRate * (outputBits / 8);
    format.nBlockAlign = (WORD)(outputBits / 8);
    format.wBitsPerSample = (WORD)outputBits;
    format.cbSize = 0;
    MMRESULT result =
        waveOutOpen(&streamer.device, WAVE_MAPPER, &format, (DWORD_PTR)mainWindow, 0, CALLBACK_WINDOW);
    if (result != MMSYSERR_NOERROR) {
        showDeviceOpenFailed();
        return 0;
    }
    streamer.deviceOpen = 1;
    return 1;
}

void refillBuffer(int i) {
    WAVEHDR& header = streamer.headers[i];
    if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(streamer.device, &header, sizeof(WAVEHDR));
    placeBuffer(i);
    render(theChip(), theSong(), (uint8_t*)header.lpData, kStreamBufferSamples);
    waveOutPrepareHeader(streamer.device, &header, sizeof(WAVEHDR));
    waveOutWrite(streamer.device, &header, sizeof(WAVEHDR));
}

void startStreaming() {
    streamer.nextBuffer = 0;
    for (int i = 0; i < kStreamBufferCount; ++i) refillBuffer(i);
    streamer.streaming = 1;
    enableStopItem();
}

// The reset posts a notice for each of the sixteen queued buffers (played
// ones whose notice is still on its way included); all of them are stale.
void stopStreaming() {
    if (!streamer.streaming) return;
    streamer.streaming = 0;
    resetBuffers();
    streamer.staleNotices += kStreamBufferCount;
    showIdle();
}

void closeDevice() {
    if (!streamer.deviceOpen) return;
    if (streamer.streaming) streamer.staleNotices += kStreamBufferCount;
    streamer.streaming = 0;
    resetBuffers();
    waveOutClose(streamer.device);
    streamer.deviceOpen = 0;
    streamer.streaming = 0;
    streamer.nextBuffer = 0;
}

// The device hands buffers back in queue order, 0 to 15 and round again, so
// the rotation names the buffer; the message's parameters are not needed.
void onCompletion(WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    (void)lParam;
    if (streamer.staleNotices > 0) {
        --streamer.staleNotices;
        return;
    }
    if (!streamer.streaming) return;
    refillBuffer(streamer.nextBuffer);
    streamer.nextBuffer += 1;
    if (streamer.nextBuffer == kStreamBufferCount) streamer.nextBuffer = 0;
}
