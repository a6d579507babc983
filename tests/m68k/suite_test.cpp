// The core against the single-step suite: every case of the in-tree sample,
// and 40 cases of each instruction file of the whole suite where it is at
// hand, pass (registers, memory and cycle count, then the prefetch queue and
// every bus cycle) except the checks the exclusion list names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/m68k/suite_reader.h"
#include "tests/m68k/suite_runner.h"

namespace m68k_suite {
namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = fs::path(QUIBREL_SOURCE_DIR) / "tests/m68k/data";
constexpr std::size_t kSharedSample = 40;

// Lines of a list file, without comments and blank lines.
std::vector<std::string> listLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> handledFiles() {
    return listLines(kDataDir / "handled.txt");
}

// (instruction file, check) pairs not held, from the exclusion list.
std::set<std::pair<std::string, std::string>> exclusions() {
    std::set<std::pair<std::string, std::string>> excluded;
    for (const std::string& line : listLines(kDataDir / "exclusions.txt")) {
        const std::size_t a = line.find(' ');
        const std::size_t b = line.find(' ', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        excluded.insert({line.substr(0, a), line.substr(a + 1, b - a - 1)});
    }
    return excluded;
}

void checkCases(const std::string& instruction, const fs::path& file, std::size_t sample) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readFileBytes(file.string(), bytes)) << file;
    const SuiteFile parsed = parseSuiteFile(bytes);
    ASSERT_EQ(parsed.error, "") << file;
    ASSERT_FALSE(parsed.cases.empty()) << file;
    const auto excluded = exclusions();
    const bool holdState = !excluded.count({instruction, "state"});
    const bool holdBus = !excluded.count({instruction, "bus"});
    for (std::size_t index : sampleIndices(parsed.cases.size(), sample)) {
        const SuiteCase& c = parsed.cases[index];
        const CaseResult result = runCase(c, true);
        if (holdState) {
            EXPECT_TRUE(result.passed) << c.name << "\n" << result.mismatch;
        }
        if (holdBus) {
            EXPECT_TRUE(result.busPassed) << c.name << "\n" << result.busMismatch << result.mismatch;
        }
    }
}

class SuiteSample : public testing::TestWithParam<std::string> {};

TEST_P(SuiteSample, InTreeCasesPass) {
    checkCases(GetParam(), kDataDir / "v1" / (GetParam() + ".json.bin"), SIZE_MAX);
}

TEST_P(SuiteSample, SharedSuiteSamplePasses) {
    const fs::path file = fs::path(QUIBREL_M68K_SUITE) / (GetParam() + ".json.bin");
    if (!fs::exists(file)) GTEST_SKIP() << "the whole suite is not at " << QUIBREL_M68K_SUITE;
    checkCases(GetParam(), file, kSharedSample);
}

std::string testName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Instructions, SuiteSample, testing::ValuesIn(handledFiles()), testName);

// The exclusion list may only hold the instructions the suite does not vouch for.
TEST(SuiteExclusions, OnlyUnvouchedInstructions) {
    for (const auto& [instruction, check] : exclusions()) {
        EXPECT_TRUE(instruction == "TAS" || instruction == "TRAPV") << instruction;
        EXPECT_TRUE(check == "state" || check == "bus") << check;
    }
}

// A damaged file gives the cases before the damage and an error, never a crash.
TEST(SuiteReader, TruncatedFileKeepsWholeCases) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readFileBytes((kDataDir / "v1" / "NOP.json.bin").string(), bytes));
    const SuiteFile whole = parseSuiteFile(bytes);
    ASSERT_EQ(whole.error, "");
    ASSERT_EQ(whole.cases.size(), 4u);
    const std::size_t cut = whole.cases[2].offset + whole.cases[2].size / 2;
    bytes.resize(cut);
    const SuiteFile truncated = parseSuiteFile(bytes);
    EXPECT_NE(truncated.error, "");
    EXPECT_EQ(truncated.cases.size(), 2u);
    EXPECT_EQ(truncated.cases[1].name, whole.cases[1].name);
}

TEST(SuiteReader, CopiedCasesReadBackAlike) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readFileBytes((kDataDir / "v1" / "MOVEM.l.json.bin").string(), bytes));
    const SuiteFile whole = parseSuiteFile(bytes);
    ASSERT_EQ(whole.cases.size(), 4u);
    const SuiteFile copy = parseSuiteFile(buildSuiteFile(bytes, {whole.cases[3], whole.cases[1]}));
    ASSERT_EQ(copy.error, "");
    ASSERT_EQ(copy.cases.size(), 2u);
    EXPECT_EQ(copy.cases[0].name, whole.cases[3].name);
    EXPECT_EQ(copy.cases[0].cycles, whole.cases[3].cycles);
    EXPECT_EQ(copy.cases[0].final.ram.size(), whole.cases[3].final.ram.size());
    EXPECT_EQ(copy.cases[1].transactions.size(), whole.cases[1].transactions.size());
}

}  // namespace
}  // namespace m68k_suite
