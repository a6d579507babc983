// Runs one case of the single-step suite on our core: the state before is
// set, one instruction runs over a bus holding the case's memory, and the
// registers, memory and cycle count are compared with the state after.
#pragma once

#include <string>
#include <vector>

#include "tests/m68k/suite_reader.h"

namespace m68k_suite {

struct CaseResult {
    bool passed = false;     // registers, memory and cycle count
    bool busPassed = false;  // the prefetch queue and every bus cycle's kind, address, space and clock
    std::string mismatch;    // what differed, for a failing case
    std::string busMismatch;
};

CaseResult runCase(const SuiteCase& c, bool describe);

// The instruction a file is named for ("ADD.b.json.bin" -> "ADD.b").
std::string instructionOfFile(const std::string& fileName);

// Every n-th case, `count` of them, spread over the file.
std::vector<std::size_t> sampleIndices(std::size_t total, std::size_t count);

}  // namespace m68k_suite
