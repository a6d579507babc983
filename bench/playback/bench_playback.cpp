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
#include "tests/cli/song_members.h"
#include "tools/ym_song_writer.h"

namespace {

constexpr int kFrames = 9000;  // three minutes

std::vector<uint8_t> ym3Member() {
    return makeSongMember(SongFormat::Ym3, kFrames, 7);
}

// The same frames as YM6, every frame with effects at the rates songs use
// for notes: slot 1 cycles every 50 frames through a timer voice on A
// (ticks at 1321 Hz: a 660 Hz square), a sine timer voice on B (ticks at
// 1766 Hz: a 220 Hz sine over 8 ticks) and the sync buzzer (220 Hz); slot 2
// starts a drum on C every 8 frames, played at 8777 Hz.
std::vector<uint8_t> ym6Member() {
    SongRecord ym3;
    const std::vector<uint8_t> member = ym3Member();
    readSongBytes(member.data(), member.size(), ym3);
    Ym56Song song;
    song.title = "Benchmark";
    for (int d = 0; d < 4; ++d) {
        std::vector<uint8_t> drum(2000);
        for (size_t i = 0; i < drum.size(); ++i)
            drum[i] = static_cast<uint8_t>(128 + ((i * 37 + d * 11) % 120) - 60);
        song.drums.push_back(drum);
    }
    song.frames.resize(kFrames);
    for (int f = 0; f < kFrames; ++f) {
        Frame16& r = song.frames[f];
        for (int k = 0; k < 14; ++k) r[k] = ym3.frames[static_cast<size_t>(f) * 16 + k];
        const int kind = (f / 50) % 3;
        const int effect = kind == 0 ? 0 : kind == 1 ? 2 : 3;
        const int voice = kind == 1 ? 1 : 0;
        r[1] = static_cast<uint8_t>((r[1] & 0x0F) | (effect << 6) | ((voice + 1) << 4));
        // Predivisor 10 (code 2): 245760 Hz / count; the buzzer 50 (code 4): 49152 Hz / count.
        r[6] = static_cast<uint8_t>((r[6] & 0x1F) | ((effect == 3 ? 4 : 2) << 5));
        r[14] = static_cast<uint8_t>(effect == 0 ? 186 : effect == 2 ? 139 : 223);
        if (f % 8 == 0) {
            r[3] = static_cast<uint8_t>((r[3] & 0x0F) | (1 << 6) | (3 << 4));
            r[8] = static_cast<uint8_t>((r[8] & 0x1F) | (1 << 5));
            r[10] = static_cast<uint8_t>(f / 8 % 4);
            r[15] = 70;  // predivisor 4: 8777 Hz
        }
    }
    return ym56MemberBytes(song);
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
