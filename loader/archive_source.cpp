// Reading an archive from a file or from memory with the same calls, so the
// archive reader runs unchanged on both.
#include "archive_source.h"

#include <cstring>

#include "loader/lha_archive.h"

namespace {

// A pipe holds no more than a capped member can pack into, and some slack.
constexpr size_t kMaxPipeBytes = size_t{kMaxMemberBytes} + kMaxMemberBytes / 8;

// Turns a pipe into a memory source: once file is null, the other calls read from owned instead.
// The cap is tested before each block, so owned can pass it by less than one block.
void readPipeWhole(ArchiveSource& source) {
    uint8_t block[65536];
    size_t got = 0;
    while (source.owned.size() < kMaxPipeBytes && (got = std::fread(block, 1, sizeof block, source.file)) > 0)
        source.owned.insert(source.owned.end(), block, block + got);
    std::fclose(source.file);
    source.file = nullptr;
    // Taken only after the last insert, since a growing vector may move its bytes.
    source.bytes = source.owned.data();
    source.length = source.owned.size();
}

}  // namespace

bool openFileSource(ArchiveSource& source, const char* path) {
    source = ArchiveSource{};
    source.file = std::fopen(path, "rb");
    if (source.file == nullptr) return false;
    // Seeking to the end doubles as the test for a pipe: a failure there has consumed nothing.
    if (std::fseek(source.file, 0, SEEK_END) != 0)
        readPipeWhole(source);
    else
        std::rewind(source.file);
    return true;
}

// The bytes are not copied, so the caller's block must outlive the source.
void openMemorySource(ArchiveSource& source, const uint8_t* bytes, size_t length) {
    source = ArchiveSource{};
    source.bytes = bytes;
    source.length = length;
}

void closeSource(ArchiveSource& source) {
    if (source.file != nullptr) std::fclose(source.file);
    source.file = nullptr;
}

uint8_t readSourceByte(ArchiveSource& source) {
    uint8_t byte = 0;
    // A stored 0xFF looks the same as the end; only shortRead tells them apart.
    return readSourceBlock(source, &byte, 1) == 1 ? byte : 0xFF;
}

size_t readSourceBlock(ArchiveSource& source, uint8_t* out, size_t count) {
    size_t got = 0;
    if (source.file != nullptr) {
        got = std::fread(out, 1, count, source.file);
    } else {
        // A skip may leave position beyond length; with length 10 and position 12, a bare
        // subtraction would wrap instead of giving 0.
        size_t left = source.position < source.length ? source.length - source.position : 0;
        got = count < left ? count : left;
        if (got > 0) std::memcpy(out, source.bytes + source.position, got);
        source.position += got;
    }
    if (got < count) source.shortRead = true;
    return got;
}

// Skipping past the end sets no flag; the next read that comes up short does.
void skipSourceBytes(ArchiveSource& source, size_t count) {
    if (source.file != nullptr)
        std::fseek(source.file, static_cast<long>(count), SEEK_CUR);
    else
        source.position += count;
}

uint64_t sourceBytesLeft(ArchiveSource& source) {
    if (source.file == nullptr) return source.position < source.length ? source.length - source.position : 0;
    long here = std::ftell(source.file);
    if (here < 0 || std::fseek(source.file, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(source.file);
    // Back to where the caller was, so measuring does not disturb the next read.
    std::fseek(source.file, here, SEEK_SET);
    return end > here ? static_cast<uint64_t>(end - here) : 0;
}
