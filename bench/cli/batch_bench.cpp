// quibrel-cli export --output-dir as a whole process: a folder of 200
// generated one-minute songs (one of them broken) converted to 44100 Hz
// FLAC with one worker and with two, alternately, three rounds each; the
// speed-up is the best one-worker time over the best two-worker time (2.0
// would be perfect on two free cores). Each run must write the 199 good
// songs, report the broken one and exit with 5. Every output is flushed to
// the disk before it takes its name (io/), one fsync a song: with very
// short songs on a busy disk those, which do not run in parallel, would
// be what is measured. QUIBREL_BENCH_KEEP=1 keeps the songs and outputs.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/song_members.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kSongs = 200;
constexpr int kFrames = 3000;  // a minute each

// The processor time of the last child run (user + system), in seconds.
double childCpuSeconds = 0;

int run(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    struct rusage usage = {};
    wait4(child, &status, 0, &usage);
    childCpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool makeSongs(const fs::path& folder) {
    fs::create_directories(folder);
    for (int i = 0; i < kSongs - 1; ++i) {
        const fs::path member = folder / ("song" + std::to_string(i) + ".bin");
        const std::vector<uint8_t> bytes =
            makeSongMember(i % 2 ? SongFormat::Ym2 : SongFormat::Ym3, kFrames, static_cast<uint32_t>(i));
        std::ofstream(member, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (run({QUIBREL_CLI, "pack", member, folder / ("song" + std::to_string(i) + ".ym")}) != 0)
            return false;
        fs::remove(member);
    }
    std::ofstream(folder / "broken.ym") << "not a song";
    return true;
}

// Seconds for one batch with `jobs` workers; -1 if it did not do its work.
double timedBatch(const fs::path& folder, const fs::path& output, int jobs) {
    fs::remove_all(output);
    const auto start = std::chrono::steady_clock::now();
    const int status = run({QUIBREL_CLI, "export", "--format", "flac", "--rate", "44100", "--jobs",
                            std::to_string(jobs), "--output-dir", output, folder});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto written = std::distance(fs::directory_iterator(output), fs::directory_iterator());
    if (status != 5 || written != kSongs - 1) {
        std::fprintf(stderr, "batch_bench: %d workers: exit %d, %ld files written\n", jobs, status,
                     static_cast<long>(written));
        return -1;
    }
    return seconds;
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("quibrel-bench-batch-" + std::to_string(getpid()));
    if (!makeSongs(dir / "songs")) return 1;
    double best[3] = {0, 1e9, 1e9};
    for (int round = 0; round < 3; ++round) {
        for (int jobs : {1, 2}) {
            const double seconds = timedBatch(dir / "songs", dir / "out", jobs);
            if (seconds < 0) return 1;
            best[jobs] = std::min(best[jobs], seconds);
            // Cores in use on average: below the workers' count, the cores
            // were busy with other work (or waiting on the disk).
            std::printf("round %d, %d worker%s: %.2f s, %.2f cores in use\n", round + 1, jobs,
                        jobs > 1 ? "s" : "", seconds, childCpuSeconds / seconds);
        }
    }
    if (std::getenv("QUIBREL_BENCH_KEEP") == nullptr) fs::remove_all(dir);
    std::printf("%d songs of %d s to 44100 Hz FLAC: 1 worker %.2f s, 2 workers %.2f s; speed-up %.2f\n",
                kSongs, kFrames / 50, best[1], best[2], best[1] / best[2]);
    return 0;
}
