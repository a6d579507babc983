// A typical replay rendered whole at 44.1 kHz on one core: busy-replay.sndh
// spends about 15 % of the CPU's time between ticks in its play routine, as
// real replays do (10-20 %). Goal: 100 times real time, counted in the
// thread's own CPU time, so that a busy machine does not count against it.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "sndh/read_sndh.h"
#include "sound/sndh_sound.h"

namespace {

constexpr double kGoalTimesRealTime = 100.0;

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_TypicalReplayWhole(benchmark::State& state) {
    std::ifstream in(QUIBREL_SNDH_SONGS "/busy-replay.sndh", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    SndhSong song;
    if (readSndh(bytes.data(), bytes.size(), song).error != SndhError::Ok) {
        state.SkipWithError("busy-replay.sndh does not read");
        return;
    }
    SoundSettings settings;
    settings.engine = SoundEngine::Hifi;
    const uint32_t rate = soundRate(settings);
    const int subtune = sndhSubtuneFor(song, 0);
    const int64_t samples = sndhLength(song, subtune, settings, rate).samples;
    std::vector<int16_t> block(4096);
    double seconds = 0.0;
    for (auto _ : state) {
        const double start = threadSeconds();
        std::unique_ptr<atari_st::SndhRun> run;
        std::string failure;
        if (!startSndhSound(run, song, subtune, settings, false, failure)) {
            state.SkipWithError(failure.c_str());
            return;
        }
        for (int64_t done = 0; done < samples;) {
            const auto want = static_cast<int32_t>(std::min<int64_t>(4096, samples - done));
            const int32_t got = atari_st::renderSndh(*run, block.data(), want);
            benchmark::DoNotOptimize(block.data());
            if (got <= 0) break;
            done += got;
        }
        seconds = threadSeconds() - start;
        state.SetIterationTime(seconds);
    }
    const double timesRealTime = static_cast<double>(samples) / rate / seconds;
    state.counters["song_seconds"] = static_cast<double>(samples) / rate;
    state.counters["x_real_time"] = timesRealTime;
    state.counters["of_goal"] = timesRealTime / kGoalTimesRealTime;
}
BENCHMARK(BM_TypicalReplayWhole)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
