// Loader benchmarks on the large many-block shared archive: lh5 unpacking in
// MB/s of output, the whole archive read and a whole loadSong, each set
// against Debian's independent decoder lhasa unpacking the same archive to
// /dev/null (a whole process). x_lhasa is lhasa's CPU time over ours.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

#include "bench/child_run.h"
#include "loader/load_song.h"
#include "loader/song_image.h"
#include "loader/lh5_decoder.h"
#include "loader/lha_archive.h"

namespace {

const std::string kArchive = std::string(QUIBREL_SHARED_FIXTURES) + "/archives/large.lzh";

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t le32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24;
}

// CPU seconds (user and system) for one `lhasa pq <archive>` with its output
// sent to /dev/null; negative when lhasa cannot be run. CPU time keeps the
// figure steady on a shared machine.
double runLhasaOnce() {
    const ChildRun run = runChild({"lhasa", "pq", kArchive});
    return run.ok ? run.cpuSeconds : -1;
}

// This process's CPU seconds so far.
double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double lhasaSeconds = 0;  // mean of the lhasa runs, once measured

void setRatio(benchmark::State& state, double ourSeconds) {
    if (lhasaSeconds > 0 && ourSeconds > 0) state.counters["x_lhasa"] = lhasaSeconds / ourSeconds;
}

bool haveArchive(benchmark::State& state) {
    if (std::ifstream(kArchive).good()) return true;
    state.SkipWithError("shared fixtures absent");
    return false;
}

void BM_LhasaProcess(benchmark::State& state) {
    if (!haveArchive(state)) return;
    double total = 0;
    for (auto _ : state) {
        double seconds = runLhasaOnce();
        if (seconds < 0) return state.SkipWithError("lhasa cannot be run");
        state.SetIterationTime(seconds);
        total += seconds;
    }
    lhasaSeconds = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * 2996004);
}

void BM_Lh5Decode(benchmark::State& state) {
    if (!haveArchive(state)) return;
    std::vector<uint8_t> file = readFile(kArchive);
    uint32_t nameLength = file[21];
    PackedMember member{le32(&file[11]), uint16_t(file[22 + nameLength] | file[23 + nameLength] << 8),
                        file.data() + 24 + nameLength};
    uint32_t packedSize = le32(&file[7]);
    std::unique_ptr<uint8_t[]> output(new uint8_t[member.unpackedSize]);
    double start = cpuNow();
    for (auto _ : state) {
        if (lh5Decode(member, packedSize, output.get()) != 0) return state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(output.get());
    }
    double seconds = cpuNow() - start;
    state.SetBytesProcessed(int64_t(state.iterations()) * member.unpackedSize);
    setRatio(state, seconds / static_cast<double>(state.iterations()));
}

void BM_ReadLhaArchive(benchmark::State& state) {
    if (!haveArchive(state)) return;
    int64_t bytes = 0;
    double start = cpuNow();
    for (auto _ : state) {
        int32_t size = 0;
        uint8_t* buffer = nullptr;
        if (readLhaArchive(kArchive.c_str(), &size, &buffer) != LoadError::Ok)
            return state.SkipWithError("read failed");
        bytes += size;
        delete[] buffer;
    }
    double seconds = cpuNow() - start;
    state.SetBytesProcessed(bytes);
    setRatio(state, seconds / static_cast<double>(state.iterations()));
}

// A whole load of a 214000-frame song (71 minutes): read, unpack, CRC, frames.
void BM_LoadSong(benchmark::State& state) {
    if (!haveArchive(state)) return;
    auto chip = std::make_unique<ChipEmulator>();
    SongImage song;
    double start = cpuNow();
    for (auto _ : state)
        if (loadSong(*chip, song, kArchive.c_str()) != LoadError::Ok)
            return state.SkipWithError("load failed");
    double seconds = cpuNow() - start;
    state.counters["frames"] = song.byteSize / 14;
    setRatio(state, seconds / static_cast<double>(state.iterations()));
    releaseSong(song);
}

}  // namespace

// lhasa first: the others report their ratio against it.
BENCHMARK(BM_LhasaProcess)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lh5Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLhaArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSong)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
