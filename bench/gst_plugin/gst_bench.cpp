// Decoding through GStreamer against quibrel-cli export, whole processes in
// the same run: gst-launch-1.0 takes a 30-minute song through decodebin
// (the plugin of the build tree) as 16-bit mono at 44100 Hz to a fake sink, and
// the peer exports the same song as a 16-bit WAV at 44100 Hz to /dev/null.
// Both render the classic engine and resample it; gst_over_export is the
// ratio of their wall times, taken in alternation so that the machine's load
// falls on both alike (the goal: at most 1.10).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/child_run.h"
#include "tests/cli/song_members.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDir = fs::temp_directory_path() / ("quibrel-bench-gst-" + std::to_string(getpid()));

// The wall time of a program run to its end, or a negative time if it failed.
double runSeconds(std::vector<std::string> words) {
    const ChildRun run = runChild(std::move(words));
    return run.ok ? run.wallSeconds : -1;
}

std::string songOfMinutes(int minutes) {
    const fs::path song = kDir / ("song-" + std::to_string(minutes) + "min.ym");
    if (fs::exists(song)) return song;
    fs::create_directories(kDir);
    const std::vector<uint8_t> member = makeSongMember(SongFormat::Ym2, minutes * 60 * 50, 11);
    std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(member.data()), member.size());
    return song;
}

void BM_GstAgainstExport(benchmark::State& state) {
    const std::string song = songOfMinutes(static_cast<int>(state.range(0)));
    setenv("GST_PLUGIN_PATH", QUIBREL_GST_PLUGIN_DIR, 1);
    setenv("GST_REGISTRY", (kDir / "registry.bin").c_str(), 1);
    const std::vector<std::string> gst = {"gst-launch-1.0",
                                          "-q",
                                          "filesrc",
                                          "location=" + song,
                                          "!",
                                          "decodebin",
                                          "!",
                                          "audio/x-raw,format=S16LE,rate=44100,channels=1",
                                          "!",
                                          "fakesink"};
    const std::vector<std::string> cli = {QUIBREL_CLI, "export", "--format", "wav16",
                                          "--rate",    "44100",  song,       "/dev/null"};
    if (runSeconds(gst) < 0) {  // builds the registry, outside the timing
        state.SkipWithError("gst-launch-1.0 failed");
        return;
    }
    double gstSeconds = 0;
    double cliSeconds = 0;
    for (auto _ : state) {
        const double g = runSeconds(gst);
        const double c = runSeconds(cli);
        if (g < 0 || c < 0) {
            state.SkipWithError("a run failed");
            return;
        }
        state.SetIterationTime(g);
        gstSeconds += g;
        cliSeconds += c;
    }
    state.counters["export_ms"] = 1000 * cliSeconds / state.iterations();
    state.counters["gst_over_export"] = gstSeconds / cliSeconds;
}

BENCHMARK(BM_GstAgainstExport)->Arg(30)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksInScratch(argc, argv, kDir);
}
