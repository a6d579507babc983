// The main of a benchmark that works in a scratch folder of its own: it runs
// the benchmarks asked for, then removes the folder.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>

inline int runBenchmarksInScratch(int argc, char** argv, const std::filesystem::path& scratch) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(scratch);
    return 0;
}
