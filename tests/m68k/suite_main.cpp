// m68k_suite: runs every case of the single-step suite's files and prints
// the pass figures per instruction file (the state and cycle count, then how
// many also match the prefetch queue and every bus cycle); can also show failing cases and
// copy a sample of each file for the in-tree fixtures.
//   m68k_suite [--show N] [--only NAME] [--extract COUNT OUTDIR] DIR
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/m68k/suite_reader.h"
#include "tests/m68k/suite_runner.h"

namespace fs = std::filesystem;
using namespace m68k_suite;

namespace {

// Turns the command line into one pass over a folder of case files, either testing them or
// sampling them. Options is filled once by parse() and then steers the loop in main(): each
// selected file is read whole and parsed, and its cases either go through runCase() and are
// counted, or are thinned out by sampleIndices() and written to another folder. A damaged file
// still contributes the cases parsed from it. The exit status tells usage and folder errors (2)
// from a finished pass (0), so failing cases show only in the printed figures.
struct Options {
    std::string dir;
    std::string only;
    int show = 0;
    std::size_t extractCount = 0;
    std::string extractDir;
};

// Options may stand before or after the folder. An option's values are consumed by advancing i, so
// the bounds tests keep argv[++i] inside the array. The first argument left over becomes the
// folder and a second one is refused.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--show" && i + 1 < argc) {
            options.show = std::atoi(argv[++i]);
        } else if (arg == "--only" && i + 1 < argc) {
            options.only = argv[++i];
        } else if (arg == "--extract" && i + 2 < argc) {
            options.extractCount = static_cast<std::size_t>(std::atoi(argv[++i]));
            options.extractDir = argv[++i];
        } else if (options.dir.empty()) {
            options.dir = arg;
        } else {
            return false;
        }
    }
    return !options.dir.empty();
}

// The zero test covers a file without cases and an --only name that matches nothing. 3 of 4 gives
// 75.0.
double percent(std::size_t part, std::size_t whole) {
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: m68k_suite [--show N] [--only NAME] [--extract COUNT OUTDIR] DIR\n");
        return 2;
    }
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(options.dir, error)) {
        if (entry.path().string().ends_with(".json.bin")) files.push_back(entry.path());
    }
    if (error || files.empty()) {
        std::fprintf(stderr, "m68k_suite: no .json.bin files in %s\n", options.dir.c_str());
        return 2;
    }
    // Directory iteration has no defined order; sorting keeps the output comparable between runs.
    std::sort(files.begin(), files.end());
    std::size_t allPassed = 0, allTotal = 0, allBusPassed = 0;
    for (const fs::path& path : files) {
        const std::string instruction = instructionOfFile(path.string());
        if (!options.only.empty() && instruction != options.only) continue;
        std::vector<std::uint8_t> bytes;
        if (!readFileBytes(path.string(), bytes)) {
            std::printf("%-16s unreadable\n", instruction.c_str());
            continue;
        }
        const SuiteFile file = parseSuiteFile(bytes);
        if (options.extractCount > 0) {
            std::vector<SuiteCase> chosen;
            // The chosen cases keep their offsets into bytes, so buildSuiteFile() must get the
            // same buffer they were parsed from.
            for (std::size_t i : sampleIndices(file.cases.size(), options.extractCount))
                chosen.push_back(file.cases[i]);
            const std::vector<std::uint8_t> out = buildSuiteFile(bytes, chosen);
            std::ofstream(fs::path(options.extractDir) / path.filename(), std::ios::binary)
                .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
            continue;
        }
        std::size_t passed = 0, busPassed = 0;
        int shown = 0;
        for (const SuiteCase& c : file.cases) {
            // The transaction listing is only built while failures are still to be shown, which
            // spares that work for the rest of the file.
            const CaseResult r = runCase(c, shown < options.show);
            if (r.passed) ++passed;
            if (r.busPassed) ++busPassed;
            // The two verdicts are independent: a case can match on the bus and fail on a
            // register, or the reverse, and either one makes it a failure to show.
            if (!(r.passed && r.busPassed) && shown < options.show) {
                ++shown;
                std::printf("FAIL %s\n%s%s", c.name.c_str(), r.busMismatch.c_str(), r.mismatch.c_str());
            }
        }
        allBusPassed += busPassed;
        allPassed += passed;
        allTotal += file.cases.size();
        std::printf("%-16s %5zu / %5zu  %6.2f %%   bus %5zu%s%s\n", instruction.c_str(), passed,
                    file.cases.size(), percent(passed, file.cases.size()), busPassed,
                    file.error.empty() ? "" : "  ", file.error.c_str());
    }
    if (options.extractCount == 0) {
        std::printf("%-16s %5zu / %5zu  %6.2f %%   bus %5zu\n", "all", allPassed, allTotal,
                    percent(allPassed, allTotal), allBusPassed);
    }
    return 0;
}
