// A main window with a Stop item, a clocked virtual wave-out device and a
// synthetic song in theSong(), so that tests can drive the streamer as the
// program does and hear what it plays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "emulator/chip_emulator.h"
#include <windows.h>
#include "platform/virtual_wave_out.h"

class StreamHarness {
public:
    // Sets up the platform, the device, theChip() at the given width and a
    // song of the given length, and opens the device (see opened).
    StreamHarness(int bits, int songFrames, VirtualCapabilities capabilities = VirtualCapabilities::Both);
    ~StreamHarness();

    // Delivers every message posted so far to the window procedure.
    void pump();
    // Lets the device play samples, then answers its notices.
    void play(int samples);

    std::string title() const;
    bool stopEnabled() const;
    int bytesPerSample() const { return bits_ / 8; }

    // FIFO checks: buffers are handed back in the order they were queued,
    // each notice names them in that order, and no buffer was queued twice.
    void expectQueueInvariants() const;
    int64_t buffersInQueue() const { return device.queuedCount - device.handedBackCount; }

    VirtualWaveOut device;
    HWND window = nullptr;
    HMENU menu = nullptr;
    bool opened = false;
    bool recordNotices = true;
    int64_t noticeCount = 0;
    std::vector<LPARAM> notices;  // lParam of each MM_WOM_DONE delivered

    // A copy of theChip() as set up, to render what should be heard.
    std::unique_ptr<ChipEmulator> reference;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    int bits_;
};

// Fills theSong() with frames whose tones, noise and envelope change from
// frame to frame, so that any slip in the stream shows.
void makeTestSong(int frames);

// Renders samples with chip into fresh bytes.
std::vector<uint8_t> renderBytes(ChipEmulator& chip, int samples);

// A fresh emulator in the state of source, its own tables in use.
std::unique_ptr<ChipEmulator> copyChip(const ChipEmulator& source);
