// Test harness for streaming: window, menu, virtual device and test song.
#include "tests/audio/stream_harness.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "audio/live_settings.h"
#include "audio/shell_values.h"
#include "audio/wave_streamer.h"
#include "loader/song_image.h"
#include "tests/audio/audio_state.h"
#include "emulator/frame_interpreter.h"
#include "platform/presenter.h"
#include "platform/resources.h"
#include "platform/wave_out_device.h"

namespace {

// Drives the streamer through a window's message loop, with a virtual device in place of sound
// hardware. The constructor installs the device, window and song, then opens the device. play()
// moves the device's clock on, and pump() dispatches the resulting notices to windowProc, which
// hands them to onCompletion. The window procedure finds its harness through one file-wide
// pointer, so two harnesses must not be alive at once.
constexpr UINT kPumpDone = WM_USER + 77;
StreamHarness* current = nullptr;

const platform::MenuEntryResource kMenuEntries[] = {
    {platform::MenuEntryKind::Popup, 0, "&Song", 0, 0},
    {platform::MenuEntryKind::Item, 1, "&Play", 110, 0},
    {platform::MenuEntryKind::Item, 1, "S&top", 111, MF_GRAYED},
};
const platform::MenuResource kMenus[] = {{{"StreamTestMenu", 0}, kMenuEntries, 3}};
const platform::ResourceTable kResources = {kMenus, 1, nullptr, 0};

}  // namespace

LRESULT CALLBACK StreamHarness::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MM_WOM_DONE && current != nullptr) {
        // Counted even when recording is off, so a long run can check the total without the vector
        // growing.
        ++current->noticeCount;
        if (current->recordNotices) current->notices.push_back(lParam);
        onCompletion(wParam, lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

StreamHarness::StreamHarness(int bits, int songFrames, VirtualCapabilities capabilities)
    : device(capabilities), bits_(bits) {
    platform::resetPlatform();
    static bool registered = false;
    // The flag outlives each harness, so the table is registered once per process although
    // resetPlatform runs every time.
    if (!registered) platform::registerResources(&kResources);
    registered = true;
    selectWaveOutDevice(&device);
    current = this;

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &StreamHarness::windowProc;
    windowClass.lpszMenuName = "StreamTestMenu";
    windowClass.lpszClassName = "StreamTest";
    RegisterClassA(&windowClass);
    window = CreateWindowExA(0, "StreamTest", "ATARI Quibrel", WS_OVERLAPPED, CW_USEDEFAULT, CW_USEDEFAULT,
                             256, 48, nullptr, nullptr, nullptr, nullptr);
    menu = platform::windowView(window).menu;
    mainWindow = window;
    menuHandle = menu;
    outputBits = bits;

    resetAudioState();
    ChipEmulator& chip = theChip();
    initialise(chip, bits);
    chip.songPosition = 0;
    chip.frameSampleCount = 0;
    makeTestSong(songFrames);
    // Copied before the device opens, so the reference starts at frame 0 whatever streaming later
    // does to theChip().
    reference = copyChip(chip);
    opened = openDevice() == 1;
}

StreamHarness::~StreamHarness() {
    closeDevice();
    // Pumped after closing while current is still set, so leftover notices reach this harness and
    // not a later one.
    pump();
    releaseSong(theSong());
    selectWaveOutDevice(nullptr);
    current = nullptr;
    platform::resetPlatform();
}

void StreamHarness::pump() {
    // The marker queues behind everything already posted, and reaching it ends the loop; notices
    // posted while dispatching land behind it and wait for the next pump.
    PostMessageA(window, kPumpDone, 0, 0);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        if (msg.message == kPumpDone) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void StreamHarness::play(int samples) {
    device.advance(samples);
    pump();
}

std::string StreamHarness::title() const {
    return platform::windowView(window).title;
}

bool StreamHarness::stopEnabled() const {
    return (platform::menuItemState(menu, 111) & MF_GRAYED) == 0;
}

void StreamHarness::expectQueueInvariants() const {
    std::vector<const WAVEHDR*> queued, handedBack;
    for (const VirtualQueueEvent& event : device.events) {
        if (event.kind == WaveOutEvent::Queued) queued.push_back(event.header);
        if (event.kind == WaveOutEvent::HandedBack) handedBack.push_back(event.header);
    }
    EXPECT_EQ(device.rejectedCount, 0) << "a buffer was written while still queued";
    ASSERT_LE(handedBack.size(), queued.size());
    for (size_t i = 0; i < handedBack.size(); ++i)
        ASSERT_EQ(handedBack[i], queued[i]) << "buffer " << i << " handed back out of queue order";
    // Some notices may still await a pump, so fewer than the returned buffers is fine.
    ASSERT_LE(notices.size(), handedBack.size());
    for (size_t i = 0; i < notices.size(); ++i)
        ASSERT_EQ((const WAVEHDR*)notices[i], handedBack[i]) << "notice " << i << " out of order";
}

void makeTestSong(int frames) {
    releaseSong(theSong());
    uint8_t* bytes = new uint8_t[(size_t)frames * kFrameSize];
    for (int k = 0; k < frames; ++k) {
        uint8_t* r = bytes + (size_t)k * kFrameSize;
        // The periods stay below 4096, so the high byte fits the chip's 4 bits. Frame 100 gives
        // 360, 900 and 1800; 360 is 0x168, stored as 0x68 then 0x01.
        int periods[3] = {60 + (k * 7) % 400, 300 + (k * 13) % 700, 900 + (k * 29) % 2000};
        for (int v = 0; v < 3; ++v) {
            r[2 * v] = (uint8_t)(periods[v] & 0xFF);
            r[2 * v + 1] = (uint8_t)(periods[v] >> 8);
        }
        r[6] = (uint8_t)(k % 32);
        r[7] = k % 5 == 0 ? 0x30 : 0x38;  // noise on voice A every fifth frame
        r[8] = (uint8_t)(8 + k % 8);
        r[9] = (uint8_t)(6 + k % 10);
        r[10] = k % 7 == 0 ? 0x10 : 9;  // voice C on the envelope now and then
        r[11] = (uint8_t)(k * 3);
        // Wraps at 256: frame 100 stores 300 - 256 = 44, and with 1 in the high byte the envelope
        // period is 300 again.
        r[12] = 1;
        r[13] = k % 11 == 0 ? 0x0E : 0xFF;
    }
    theSong().frames = bytes;
    theSong().byteSize = frames * kFrameSize;
    theSong().format = SongFormat::Ym3;
}

std::vector<uint8_t> renderBytes(ChipEmulator& chip, int samples) {
    std::vector<uint8_t> bytes((size_t)samples * (chip.outputWidth / 8));
    render(chip, theSong(), bytes.data(), samples);
    return bytes;
}

std::unique_ptr<ChipEmulator> copyChip(const ChipEmulator& source) {
    auto copy = std::make_unique<ChipEmulator>(source);
    // Selecting the same waveform again points the copy at its own tables rather than those of
    // source.
    setWaveform(*copy, source.waveformIndex);
    return copy;
}
