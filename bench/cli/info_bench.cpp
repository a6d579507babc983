// quibrel-cli info against Debian's lhasa on the same archive, both whole
// processes in the same run: a song of a 16.8 MB member (a 6.7-hour YM3
// song, packed by quibrel-cli), `info` reading and checking it as every
// command does against `lhasa pq` unpacking it to /dev/null. The figure is
// CPU time (user and system) of each child, steady on a shared machine;
// x_lhasa is lhasa's over ours (the goal is at least 1.5). Each pair of
// runs alternates, so that both meet the same load.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/child_run.h"
#include "tests/cli/song_members.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDir = fs::temp_directory_path() / ("quibrel-bench-info-" + std::to_string(getpid()));
constexpr int kFrames = 1200000;  // 14 bytes a frame: 16.8 MB

// CPU seconds of one child; negative if it cannot be run or fails.
double childSeconds(std::vector<std::string> words) {
    const ChildRun run = runChild(std::move(words));
    return run.ok ? run.cpuSeconds : -1;
}

std::string song() {
    const fs::path path = kDir / "large.ym";
    if (fs::exists(path)) return path;
    fs::create_directories(kDir);
    const std::vector<uint8_t> member = makeSongMember(SongFormat::Ym3, kFrames, 17);
    const fs::path memberPath = kDir / "large.bin";
    std::ofstream(memberPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(member.data()), static_cast<std::streamsize>(member.size()));
    childSeconds({QUIBREL_CLI, "pack", memberPath, path});
    fs::remove(memberPath);
    return path;
}

void BM_InfoAgainstLhasa(benchmark::State& state) {
    const std::string archive = song();
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const double lhasa = childSeconds({"lhasa", "pq", archive});
        const double info = childSeconds({QUIBREL_CLI, "info", archive});
        if (lhasa < 0 || info < 0) {
            state.SkipWithError(lhasa < 0 ? "lhasa cannot be run" : "quibrel-cli info failed");
            return;
        }
        state.SetIterationTime(info);
        ours += info;
        theirs += lhasa;
    }
    state.counters["lhasa_ms"] = 1000 * theirs / static_cast<double>(state.iterations());
    state.counters["x_lhasa"] = theirs / ours;
}

BENCHMARK(BM_InfoAgainstLhasa)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksInScratch(argc, argv, kDir);
}
