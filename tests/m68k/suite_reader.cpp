// The suite's binary layout: little-endian 32-bit words, each block opened by
// its length and a magic number. Every count is checked against the bytes left.
#include "tests/m68k/suite_reader.h"

#include <fstream>
#include <iterator>

namespace m68k_suite {

namespace {

// Decodes a suite file into cases and rebuilds smaller files from chosen ones. parseSuiteFile()
// drives one Cursor through the header and then, for each case, its name, two states and
// transactions, in exactly that order because nothing is looked up by position. Read errors are
// not reported one by one: the Cursor remembers the first failure, later reads give zeros, and the
// parser tests the flag before it keeps a case. The offset and size noted for each case let
// buildSuiteFile() copy records byte for byte without encoding them again.
constexpr std::uint32_t kFileMagic = 0x1A3F5D71;
constexpr std::uint32_t kCaseMagic = 0xABC12367;
constexpr std::uint32_t kNameMagic = 0x89ABCDEF;
constexpr std::uint32_t kStateMagic = 0x01234567;
constexpr std::uint32_t kTransactionsMagic = 0x456789AB;

// A cursor that stays failed after the first read past the end.
class Cursor {
public:
    explicit Cursor(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    std::uint32_t u32() {
        if (!has(4)) return 0;
        std::uint32_t v = 0;
        // Starts at the highest byte, as the lowest is stored first: 71 5D 3F 1A gives 0x1A3F5D71.
        for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[pos_ + static_cast<std::size_t>(i)];
        pos_ += 4;
        return v;
    }
    std::uint16_t u16() {
        if (!has(2)) return 0;
        const std::uint16_t v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::uint8_t u8() { return has(1) ? bytes_[pos_++] : 0; }
    std::string text(std::uint32_t length) {
        if (!has(length)) return {};
        std::string s(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                      bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + length));
        pos_ += length;
        return s;
    }
    bool expect(std::uint32_t magic) {
        u32();  // the block's length, not needed to read it
        if (u32() != magic) failed_ = true;
        return !failed_;
    }
    // Not a pure query: asking for more than is left marks the cursor failed for good. pos_ never
    // passes the end, so the subtraction cannot wrap.
    bool has(std::size_t n) {
        if (failed_ || bytes_.size() - pos_ < n) failed_ = true;
        return !failed_;
    }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool failed() const { return failed_; }
    std::size_t position() const { return pos_; }

private:
    // Held by reference, so the buffer must outlive the cursor.
    const std::vector<std::uint8_t>& bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

void readState(Cursor& in, SuiteState& state) {
    if (!in.expect(kStateMagic)) return;
    for (auto& r : state.d) r = in.u32();
    for (auto& r : state.a) r = in.u32();
    state.usp = in.u32();
    state.ssp = in.u32();
    state.sr = in.u32();
    state.pc = in.u32();
    // A braced list is evaluated left to right, so the two words are read in file order.
    state.prefetch = {in.u32(), in.u32()};
    const std::uint32_t count = in.u32();
    // Each entry takes 6 bytes, a 32-bit address and a 16-bit value. Testing this before reserve()
    // keeps a damaged count from asking for a huge allocation.
    if (!in.has(static_cast<std::size_t>(count) * 6)) return;
    state.ram.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t address = in.u32();
        state.ram.push_back({address, in.u16()});
    }
}

void readTransactions(Cursor& in, SuiteCase& c) {
    if (!in.expect(kTransactionsMagic)) return;
    c.cycles = in.u32();
    const std::uint32_t count = in.u32();
    // 5 bytes, the kind and the cycles, is the least a transaction takes; one that is not idle
    // takes 25. This is only a lower bound, so the loop also watches failed().
    if (!in.has(static_cast<std::size_t>(count) * 5)) return;
    for (std::uint32_t i = 0; i < count && !in.failed(); ++i) {
        Transaction t{};
        const std::uint8_t kind = in.u8();
        t.cycles = in.u32();
        t.kind = kind <= 5 ? static_cast<TransactionKind>(kind) : TransactionKind::kIdle;
        // Tests the raw kind, not t.kind: an unknown kind is stored as idle, but its five further
        // words are still read, which keeps the cursor in step.
        if (kind != 0) {
            t.functionCode = in.u32();
            t.address = in.u32();
            t.data = in.u32();
            t.upper = in.u32() != 0;
            t.lower = in.u32() != 0;
        }
        c.transactions.push_back(t);
    }
}

}  // namespace

SuiteFile parseSuiteFile(const std::vector<std::uint8_t>& bytes) {
    SuiteFile file;
    Cursor in(bytes);
    // The file header starts with its magic number and has no length before it, so expect() does
    // not fit. An empty buffer reads as 0 and ends here too.
    if (in.u32() != kFileMagic) {
        file.error = "not a suite file";
        return file;
    }
    const std::uint32_t count = in.u32();
    for (std::uint32_t i = 0; i < count; ++i) {
        SuiteCase c;
        // Taken before the case's length word, so that the copied slice includes the whole block
        // header.
        c.offset = in.position();
        if (!in.expect(kCaseMagic)) break;
        if (!in.expect(kNameMagic)) break;
        const std::uint32_t length = in.u32();
        c.name = in.text(length);
        readState(in, c.initial);
        readState(in, c.final);
        readTransactions(in, c);
        // A case cut off midway is dropped, not kept half filled.
        if (in.failed()) break;
        c.size = in.position() - c.offset;
        file.cases.push_back(std::move(c));
    }
    if (in.failed() || file.cases.size() != count) file.error = "damaged or truncated file";
    return file;
}

// Replaces what bytes held. An empty file that opens counts as success.
bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The cases must come from parsing this same buffer, as only their offset and size are used. An
// empty selection gives just the 8-byte header.
std::vector<std::uint8_t> buildSuiteFile(const std::vector<std::uint8_t>& bytes,
                                         const std::vector<SuiteCase>& cases) {
    std::vector<std::uint8_t> out;
    auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put32(kFileMagic);
    put32(static_cast<std::uint32_t>(cases.size()));
    for (const SuiteCase& c : cases) {
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.offset),
                   bytes.begin() + static_cast<std::ptrdiff_t>(c.offset + c.size));
    }
    return out;
}

}  // namespace m68k_suite
