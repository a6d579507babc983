// quibrel-cli export as a whole process, on songs of 3 and 30 minutes that
// the program packs itself from generated members: x_realtime is the song's
// duration over the wall time of one export; maxrss_MB the child's peak
// resident memory, which the chunked export keeps bounded whatever the
// length. `info` on the same song is the peer: load alone, no rendering.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/child_run.h"
#include "tests/cli/song_members.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDir = fs::temp_directory_path() / ("quibrel-bench-cli-" + std::to_string(getpid()));

const fs::path kTime = "/usr/bin/time";

struct CliRun {
    ChildRun child;
    double maxResidentMB = -1;
};

// GNU time's report of its child's peak resident set, in MB.
double residentMB(const fs::path& report) {
    double kilobytes = -1;
    std::ifstream(report) >> kilobytes;
    return kilobytes < 0 ? -1 : kilobytes / 1024.0;
}

// Spawns quibrel-cli with args, standard output to /dev/null. The peak
// memory comes through GNU time: a child spawned from this process would
// count this process's pages as its own until it executes the program.
CliRun runCli(const std::vector<std::string>& args) {
    fs::path report = kDir / "rss.txt";
    bool timed = fs::exists(kTime);
    std::vector<std::string> words;
    if (timed) words = {kTime, "-f", "%M", "-o", report};
    words.push_back(QUIBREL_CLI);
    words.insert(words.end(), args.begin(), args.end());
    CliRun run;
    run.child = runChild(std::move(words));
    if (run.child.ok && timed) run.maxResidentMB = residentMB(report);
    return run;
}

// A song of the given length, packed by quibrel-cli; made once per length.
std::string songOfMinutes(int minutes) {
    fs::path song = kDir / ("song-" + std::to_string(minutes) + "min.ym");
    if (fs::exists(song)) return song;
    fs::create_directories(kDir);
    std::vector<uint8_t> member = makeSongMember(SongFormat::Ym2, minutes * 60 * 50, 11);
    fs::path memberPath = kDir / "member.bin";
    std::ofstream(memberPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(member.data()), member.size());
    runCli({"pack", memberPath, song});
    return song;
}

void reportChild(benchmark::State& state, const std::vector<std::string>& args, double songSeconds) {
    double peak = 0;
    double wall = 0;
    for (auto _ : state) {
        const CliRun run = runCli(args);
        if (!run.child.ok) {
            state.SkipWithError("quibrel-cli failed");
            return;
        }
        state.SetIterationTime(run.child.wallSeconds);
        wall += run.child.wallSeconds;
        peak = std::max(peak, run.maxResidentMB);
    }
    state.counters["x_realtime"] = songSeconds / (wall / state.iterations());
    if (peak > 0) state.counters["maxrss_MB"] = peak;
}

void BM_ExportWholeProcess(benchmark::State& state) {
    int minutes = static_cast<int>(state.range(0));
    std::string song = songOfMinutes(minutes);
    reportChild(state, {"export", song, (kDir / "out.wav").string()}, minutes * 60.0);
}

void BM_InfoWholeProcess(benchmark::State& state) {
    int minutes = static_cast<int>(state.range(0));
    reportChild(state, {"info", songOfMinutes(minutes)}, minutes * 60.0);
}

BENCHMARK(BM_ExportWholeProcess)
    ->Arg(3)
    ->Arg(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_InfoWholeProcess)
    ->Arg(3)
    ->Arg(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksInScratch(argc, argv, kDir);
}
