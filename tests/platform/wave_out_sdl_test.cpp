// The SDL wave-out device on SDL's disk driver, which writes what it plays to
// a file: buffers come back from SDL's callback thread as notices, and the
// file holds the queued bytes. Without a usable driver the query fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <vector>

#include <windows.h>
#include "platform/presenter.h"
#include "platform/sdl_wave_out.h"

namespace {

// Plays sound through the layer's wave-out calls and checks the result in the file that SDL
// writes. A window receives one MM_WOM_DONE for each finished buffer, and the test loop counts
// them until all are back or a watchdog thread posts this message. The environment has to name the
// driver before the device is used, and the file is read only after the stream is closed. The
// second test names a driver that does not exist and checks the failure and its message.
constexpr UINT kTimedOut = WM_USER + 9;
// A plain int is enough: the notices are counted when this thread dispatches them, not on SDL's
// thread.
int notices = 0;

LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MM_WOM_DONE) {
        ++notices;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND makeWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = countingProc;
    windowClass.lpszClassName = "SdlWaveOutTest";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "SdlWaveOutTest", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
}

MMRESULT openStream(HWAVEOUT* stream, HWND window) {
    // Mono, 8 bits at 22050 Hz, so a block is 1 byte and a second is 22050 bytes.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
    return waveOutOpen(stream, WAVE_MAPPER, &format, (DWORD_PTR)window, 0, CALLBACK_WINDOW);
}

TEST(SdlWaveOut, DiskDriverPlaysTheQueuedBytesAndHandsBuffersBack) {
    // The process id keeps test runs at the same time from writing to one file.
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("quibrel_sdl_wave_out_" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    platform::resetPlatform();
    HWND window = makeWindow();
    selectWaveOutDevice(&sdlWaveOut());

    WAVEOUTCAPSA caps{};
    ASSERT_EQ(waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(caps.dwFormats, (DWORD)(WAVE_FORMAT_2M08 | WAVE_FORMAT_2M16));
    HWAVEOUT stream = nullptr;
    ASSERT_EQ(openStream(&stream, window), (MMRESULT)MMSYSERR_NOERROR);

    // Three buffers of a pattern that silence cannot imitate.
    std::vector<uint8_t> bytes(3 * 2048);
    // Values stay within 1 to 250. The i / 251 term shifts the pattern as it goes on, so the
    // buffers differ and a swapped or missing one would be noticed.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (uint8_t)(1 + (i * 7 + i / 251) % 250);
    WAVEHDR headers[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The headers point into the vector and do not own the data, so it must outlive playback.
        headers[i].lpData = (LPSTR)bytes.data() + i * 2048;
        headers[i].dwBufferLength = 2048;
        waveOutPrepareHeader(stream, &headers[i], sizeof(WAVEHDR));
        waveOutWrite(stream, &headers[i], sizeof(WAVEHDR));
    }

    // The notices come from SDL's thread; this thread only waits for them.
    std::promise<void> finished;
    // GetMessageA waits without a limit, so a lost notice would hang the test. After 20 seconds
    // this thread posts a message that wakes the loop.
    std::thread watchdog([window, done = finished.get_future()] {
        if (done.wait_for(std::chrono::seconds(20)) == std::future_status::timeout)
            PostMessageA(window, kTimedOut, 0, 0);
    });
    notices = 0;
    MSG msg;
    bool timedOut = false;
    while (notices < 3 && GetMessageA(&msg, nullptr, 0, 0)) {
        if (msg.message == kTimedOut) {
            timedOut = true;
            break;
        }
        DispatchMessageA(&msg);
    }
    // Releases the watchdog, so the join returns at once instead of waiting out its 20 seconds.
    finished.set_value();
    watchdog.join();
    EXPECT_FALSE(timedOut);
    for (const WAVEHDR& header : headers) EXPECT_TRUE(header.dwFlags & WHDR_DONE);
    // waveOutClose refuses while buffers are still queued, and the reset hands back any that
    // remain after a timeout.
    waveOutReset(stream);
    EXPECT_EQ(waveOutClose(stream), (MMRESULT)MMSYSERR_NOERROR);
    selectWaveOutDevice(nullptr);
    platform::resetPlatform();

    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(file);
    // Searches for all 6144 bytes as one unbroken run, so silence before or after it is allowed
    // but a gap between buffers is not.
    EXPECT_NE(std::search(written.begin(), written.end(), bytes.begin(), bytes.end()), written.end())
        << "the file does not hold the queued bytes in order (" << written.size() << " bytes written)";
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_AUDIODRIVER");
}

// Each failure also tells standard error SDL's own reason, in one line.
TEST(SdlWaveOut, NoUsableDriverMeansNoCapabilitiesAndSaysWhy) {
    setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    platform::resetPlatform();
    selectWaveOutDevice(&sdlWaveOut());
    const std::string reason = "quibrel: no sound output: Audio target 'nonexistent' not available\n";
    WAVEOUTCAPSA caps{};
    // Each call gets its own capture, so the query and the open must both print the reason exactly
    // once.
    testing::internal::CaptureStderr();
    EXPECT_NE(waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), reason);
    HWAVEOUT stream = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_NE(openStream(&stream, nullptr), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), reason);
    selectWaveOutDevice(nullptr);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
