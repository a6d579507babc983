// The hi-fi engine with a machine model, whole songs at 44.1 kHz, 16-bit,
// as a multiple of real time (counter xRealTime; the goal for the Atari
// ST in stereo is at least 1,000 on one core): the ideal chip in mono as
// the baseline, the ST (tied outputs and its filter) in mono and in ABC
// stereo, the CPC in ABC stereo. Songs come from the shared fixtures when
// present, else the generated song stands in.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "formats/read_song.h"
#include "hifi/hifi_engine.h"
#include "hifi_playback/hifi_song_player.h"

namespace {

// The shared song, or three voices and the envelope moving every frame.
SongRecord songFor(const std::string& name, bool& generated) {
    SongRecord record;
    const std::string path = std::string(QUIBREL_SHARED_FIXTURES) + "/songs/" + name;
    generated = readSongFile(path.c_str(), record).error != SongReadError::Ok;
    if (!generated) return record;
    record = SongRecord{};
    record.frameCount = 3000;
    for (int i = 0; i < 3000; ++i) {
        const int periods[3] = {100 + (i * 7) % 400, 200 + (i * 13) % 600, 50 + (i * 3) % 150};
        const uint8_t frame[16] = {static_cast<uint8_t>(periods[0]),
                                   static_cast<uint8_t>(periods[0] >> 8),
                                   static_cast<uint8_t>(periods[1]),
                                   static_cast<uint8_t>(periods[1] >> 8),
                                   static_cast<uint8_t>(periods[2]),
                                   static_cast<uint8_t>(periods[2] >> 8),
                                   static_cast<uint8_t>(i % 32),
                                   0x30,
                                   15,
                                   0x10,
                                   12,
                                   static_cast<uint8_t>(20 + i % 40),
                                   0,
                                   static_cast<uint8_t>(i % 8 == 0 ? 10 : 0xFF),
                                   0,
                                   0};
        record.frames.insert(record.frames.end(), frame, frame + 16);
    }
    return record;
}

HifiLayout abcLayout() {
    HifiLayout layout;
    layout.channels = 2;
    layout.pan[0] = 0.0f;
    layout.pan[2] = 1.0f;
    return layout;
}

void renderMachine(benchmark::State& state, const char* name, HifiMachine machine, bool stereo) {
    bool generated = false;
    const SongRecord song = songFor(name, generated);
    const uint32_t rate = 44100;
    const HifiLayout layout = stereo ? abcLayout() : HifiLayout{};
    const uint64_t total = hifiSongSampleCount(song, rate);
    std::vector<int16_t> out(8192 * 2);
    double seconds = 0.0;
    for (auto _ : state) {
        HifiSongPlayer player;
        if (startHifiSong(player, song, rate, machine, layout) != HifiResult::Ok) {
            state.SkipWithError("the hi-fi engine refused the song");
            return;
        }
        for (uint64_t done = 0; done < total;) {
            const auto count = static_cast<int32_t>(std::min<uint64_t>(8192, total - done));
            renderHifi(*player.engine, out.data(), count);
            benchmark::DoNotOptimize(out.data());
            done += static_cast<uint64_t>(count);
        }
        seconds += static_cast<double>(total) / rate;
    }
    state.counters["xRealTime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.SetLabel(generated ? "generated song" : name);
}

BENCHMARK_CAPTURE(renderMachine, ideal_mono, "bbt2.ym", HifiMachine::Ideal, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderMachine, atari_st_mono, "bbt2.ym", HifiMachine::AtariSt, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderMachine, atari_st_abc, "bbt2.ym", HifiMachine::AtariSt, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderMachine, cpc_abc, "bbt2.ym", HifiMachine::Cpc, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
