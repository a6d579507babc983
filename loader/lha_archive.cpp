// The LHA archive reader: the level-0 header of the first member, its packed
// bytes, and their decoding into a buffer handed to the caller.
#include <cstring>
#include <new>

#include "loader/lh5_decoder.h"
#include "loader/lha_archive.h"
#include "archive_source.h"

namespace {

// The header fields the reader uses, in file order.
struct LhaHeader {
    uint8_t headerSize;
    char method[6];
    uint32_t packedSize;
    uint32_t unpackedSize;
    uint8_t level;
    uint16_t crc;
};

uint32_t readLittleEndian(ArchiveSource& source, int bytes) {
    uint8_t b[4] = {};
    readSourceBlock(source, b, bytes);
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | b[i];
    return value;
}

// Reads the header up to the CRC field. Past the end of the file single bytes
// read as 0xFF; the short-read flag tells the caller the rest went missing.
void readHeader(ArchiveSource& source, LhaHeader& h) {
    readSourceByte(source);  // header checksum: not verified
    std::memset(h.method, 0, sizeof h.method);
    readSourceBlock(source, reinterpret_cast<uint8_t*>(h.method), 5);
    h.packedSize = readLittleEndian(source, 4);
    h.unpackedSize = readLittleEndian(source, 4);
    skipSourceBytes(source, 5);  // time stamp and attribute
    h.level = readSourceByte(source);
    skipSourceBytes(source, readSourceByte(source));  // member name
    h.crc = static_cast<uint16_t>(readLittleEndian(source, 2));
}

// Everything after the header: sizes, allocation, packed bytes, decoding.
LoadError readMember(ArchiveSource& source, const LhaHeader& h, uint8_t** buffer) {
    // An empty member is no song, and a member past the cap is not allocated.
    if (h.unpackedSize == 0 || h.unpackedSize > kMaxMemberBytes) return LoadError::OutOfMemory;
    // Announced packed bytes that the file does not hold: no allocation for them.
    if (sourceBytesLeft(source) < h.packedSize) return LoadError::Corrupted;
    uint8_t* packed = new (std::nothrow) uint8_t[h.packedSize > 0 ? h.packedSize : 1];
    uint8_t* output = new (std::nothrow) uint8_t[h.unpackedSize];
    LoadError result = LoadError::Ok;
    if (packed == nullptr || output == nullptr) {
        result = LoadError::OutOfMemory;
    } else if (readSourceBlock(source, packed, h.packedSize) < h.packedSize) {
        result = LoadError::Corrupted;
    } else {
        closeSource(source);  // decoding needs no file
        PackedMember member{h.unpackedSize, h.crc, packed};
        if (lh5Decode(member, h.packedSize, output) != 0) result = LoadError::DepackingError;
    }
    delete[] packed;
    if (result != LoadError::Ok)
        delete[] output;
    else
        *buffer = output;
    return result;
}

LoadError readArchive(ArchiveSource& source, int32_t* size, uint8_t** buffer) {
    LhaHeader h{};
    h.headerSize = readSourceByte(source);
    if (h.headerSize == 0) return LoadError::Corrupted;
    readHeader(source, h);
    if (h.level != 0 || std::memcmp(h.method, "-lh5-", 5) != 0) return LoadError::Corrupted;
    if (source.shortRead) return LoadError::Corrupted;
    LoadError result = readMember(source, h, buffer);
    if (result == LoadError::Ok) *size = static_cast<int32_t>(h.unpackedSize);
    return result;
}

}  // namespace

LoadError readLhaArchive(const char* path, int32_t* size, uint8_t** buffer) {
    *size = 0;
    *buffer = nullptr;
    ArchiveSource source;
    if (!openFileSource(source, path)) return LoadError::NotFound;
    LoadError result = readArchive(source, size, buffer);
    closeSource(source);
    return result;
}

LoadError readLhaArchiveFromMemory(const uint8_t* bytes, size_t length, int32_t* size, uint8_t** buffer) {
    *size = 0;
    *buffer = nullptr;
    ArchiveSource source;
    openMemorySource(source, bytes, length);
    return readArchive(source, size, buffer);
}
