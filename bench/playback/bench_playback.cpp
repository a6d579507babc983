// Loading and rendering a YM6 song with timer effects against a YM3 song of
// the same length and music, through the formats path and the song player.
// Each benchmark reads the member and renders the whole song at 16 bits in
// playback's 8192-sample refills; xRealTime is song time over run time.
// BM_Ym6EffectsSpeedOverYm3 runs both in turn and reports speedRatio, the
// YM6 song's speed as a share of the YM3 song's (the goal: at least 0.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "formats/read_song.h"
#include "playback/song_player.h"
#include "bench/playback/every_effect_song.h"
#include "tests/cli/song_members.h"

namespace {

constexpr int kFrames = 9000;  // three minutes

std::vector<uint8_t> ym3Member() {
    return makeSongMember(SongFormat::Ym3, kFrames, 7);
}

// The same frames as YM6, every frame with effects at the rates songs use
// for notes (bench/playback/every_effect_song.h).
std::vector<uint8_t> ym6Member() {
    SongRecord ym3;
    const std::vector<uint8_t> member = ym3Member();
    readSongBytes(member.data(), member.size(), ym3);
    return everyEffectMember(ym3);
}

// Reads the member and renders the whole song once; returns the samples.
int64_t loadAndRender(const std::vector<uint8_t>& member, std::vector<uint8_t>& buffer) {
    SongRecord song;
    readSongBytes(member.data(), member.size(), song);
    SongPlayer player;
    startSong(player, song, PlayerSettings{}, 16);
    const int64_t total = songSampleCount(song);
    for (int64_t done = 0; done < total; done += kStreamBufferSamples) {
        renderSamples(player, buffer.data(), kStreamBufferSamples);
        benchmark::DoNotOptimize(buffer.data());
    }
    return total;
}

void runSong(benchmark::State& state, const std::vector<uint8_t>& member) {
    std::vector<uint8_t> buffer(kStreamBufferSamples * 2);
    int64_t samples = 0;
    for (auto _ : state) samples += loadAndRender(member, buffer);
    state.counters["xRealTime"] =
        benchmark::Counter(static_cast<double>(samples) / kSampleRate, benchmark::Counter::kIsRate);
}

void BM_LoadAndRenderYm3(benchmark::State& state) {
    runSong(state, ym3Member());
}

void BM_LoadAndRenderYm6Effects(benchmark::State& state) {
    runSong(state, ym6Member());
}

double secondsOf(const std::vector<uint8_t>& member, std::vector<uint8_t>& buffer) {
    const auto start = std::chrono::steady_clock::now();
    loadAndRender(member, buffer);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Ym6EffectsSpeedOverYm3(benchmark::State& state) {
    const std::vector<uint8_t> ym3 = ym3Member();
    const std::vector<uint8_t> ym6 = ym6Member();
    std::vector<uint8_t> buffer(kStreamBufferSamples * 2);
    double ym3Seconds = 0, ym6Seconds = 0;
    for (auto _ : state) {
        ym3Seconds += secondsOf(ym3, buffer);
        ym6Seconds += secondsOf(ym6, buffer);
    }
    state.counters["speedRatio"] = ym3Seconds / ym6Seconds;
}

BENCHMARK(BM_LoadAndRenderYm3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndRenderYm6Effects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ym6EffectsSpeedOverYm3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
