// Reads the single-step suite's binary case files (.json.bin): each case's
// name, the state before and after, and the bus transactions between.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace m68k_suite {

struct RamWord {
    std::uint32_t address;
    std::uint16_t value;
};

struct SuiteState {
    std::array<std::uint32_t, 8> d{};
    std::array<std::uint32_t, 7> a{};
    std::uint32_t usp = 0;
    std::uint32_t ssp = 0;
    std::uint32_t sr = 0;
    std::uint32_t pc = 0;
    std::array<std::uint32_t, 2> prefetch{};
    std::vector<RamWord> ram;
};

enum class TransactionKind : std::uint8_t {
    kIdle,
    kWrite,
    kRead,
    kTas,
    kReadAddressError,
    kWriteAddressError
};

struct Transaction {
    TransactionKind kind;
    std::uint32_t cycles;
    std::uint32_t functionCode = 0;
    std::uint32_t address = 0;
    std::uint32_t data = 0;
    bool upper = false;
    bool lower = false;
};

struct SuiteCase {
    std::string name;
    SuiteState initial;
    SuiteState final;
    std::uint32_t cycles = 0;
    std::vector<Transaction> transactions;
    // Where the case's record lies in its file, to copy it whole.
    std::size_t offset = 0;
    std::size_t size = 0;
};

struct SuiteFile {
    std::vector<SuiteCase> cases;
    std::string error;  // empty when the whole file was read
};

// Parses a whole file; a damaged or truncated file gives the cases before
// the damage and an error.
SuiteFile parseSuiteFile(const std::vector<std::uint8_t>& bytes);
bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);

// A file of the same format holding the chosen cases' records from `bytes`.
std::vector<std::uint8_t> buildSuiteFile(const std::vector<std::uint8_t>& bytes,
                                         const std::vector<SuiteCase>& cases);

}  // namespace m68k_suite
