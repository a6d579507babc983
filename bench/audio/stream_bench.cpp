// What streaming costs the GUI thread: one refill of 8192 samples and a whole
// start (sixteen buffers), each reported as work_per_play_second, the time
// spent for each second of sound produced: 500us there is 0.05%, the most a
// refill may cost. Runs on the clocked virtual device, so no sound card is
// needed.
#include <benchmark/benchmark.h>

#include "audio/shell_values.h"
#include "audio/wave_streamer.h"
#include "loader/song_image.h"
#include "platform/presenter.h"
#include "platform/virtual_wave_out.h"

namespace {

constexpr UINT kPumpDone = WM_USER + 1;

LRESULT CALLBACK benchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MM_WOM_DONE) {
        onCompletion(wParam, lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A 30 s song with all three voices, noise and envelope busy.
void makeSong() {
    const int frames = 1500;
    uint8_t* bytes = new uint8_t[frames * kFrameSize];
    for (int k = 0; k < frames; ++k) {
        uint8_t* r = bytes + k * kFrameSize;
        int periods[3] = {60 + (k * 7) % 400, 300 + (k * 13) % 700, 900 + (k * 29) % 2000};
        for (int v = 0; v < 3; ++v) {
            r[2 * v] = (uint8_t)(periods[v] & 0xFF);
            r[2 * v + 1] = (uint8_t)(periods[v] >> 8);
        }
        r[6] = (uint8_t)(k % 32);
        r[7] = 0x30;
        r[8] = 12;
        r[9] = 10;
        r[10] = 0x10;
        r[11] = (uint8_t)(k * 3);
        r[12] = 1;
        r[13] = k % 11 == 0 ? 0x0E : 0xFF;
    }
    releaseSong(theSong());
    theSong().frames = bytes;
    theSong().byteSize = frames * kFrameSize;
    theSong().format = SongFormat::Ym3;
}

// The program's set-up at 16 bits on a virtual device.
struct Player {
    VirtualWaveOut device;
    Player() {
        device.keepRecords = false;
        platform::resetPlatform();
        selectWaveOutDevice(&device);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = benchProc;
        windowClass.lpszClassName = "StreamBench";
        RegisterClassA(&windowClass);
        mainWindow = CreateWindowExA(0, "StreamBench", "", WS_OVERLAPPED, 0, 0, 256, 48, nullptr, nullptr,
                                     nullptr, nullptr);
        outputBits = 16;
        initialise(theChip(), outputBits);
        makeSong();
        openDevice();
    }
    ~Player() {
        closeDevice();
        pump();
        releaseSong(theSong());
        selectWaveOutDevice(nullptr);
        platform::resetPlatform();
    }
    void pump() {
        PostMessageA(mainWindow, kPumpDone, 0, 0);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) && msg.message != kPumpDone) DispatchMessageA(&msg);
    }
};

void workPerPlaySecond(benchmark::State& state, int samplesPerIteration) {
    double seconds = (double)samplesPerIteration / kSampleRate;
    state.counters["work_per_play_second"] = benchmark::Counter(
        (double)state.iterations() * seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The device plays one buffer and the notice refills it.
void BM_Refill(benchmark::State& state) {
    Player player;
    startStreaming();
    for (auto _ : state) {
        player.device.advance(kStreamBufferSamples);
        player.pump();
    }
    workPerPlaySecond(state, kStreamBufferSamples);
}
BENCHMARK(BM_Refill)->Unit(benchmark::kMicrosecond);

void BM_StartStreaming(benchmark::State& state) {
    Player player;
    for (auto _ : state) {
        startStreaming();
        state.PauseTiming();
        stopStreaming();
        player.pump();
        state.ResumeTiming();
    }
    workPerPlaySecond(state, kStreamBufferCount * kStreamBufferSamples);
}
BENCHMARK(BM_StartStreaming)->Unit(benchmark::kMillisecond);

}  // namespace
