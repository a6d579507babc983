// Where an archive's bytes come from: a file opened by path or a block of
// memory, read through the same few calls with one sticky short-read flag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

struct ArchiveSource {
    std::FILE* file = nullptr;
    const uint8_t* bytes = nullptr;  // memory source, when file is null
    size_t length = 0;
    size_t position = 0;         // memory source only
    bool shortRead = false;      // some read found the end of the data
    std::vector<uint8_t> owned;  // a pipe's bytes, read whole since it cannot seek
};

// Opens path for reading as raw bytes; false when it cannot be opened. Input
// that cannot seek (a pipe) is read into memory first.
bool openFileSource(ArchiveSource& source, const char* path);
void openMemorySource(ArchiveSource& source, const uint8_t* bytes, size_t length);
void closeSource(ArchiveSource& source);

// One byte; 0xFF at the end of the data (and the short-read flag is set).
uint8_t readSourceByte(ArchiveSource& source);
// Up to count bytes into out; returns how many. A short read sets the flag.
size_t readSourceBlock(ArchiveSource& source, uint8_t* out, size_t count);
void skipSourceBytes(ArchiveSource& source, size_t count);
// Bytes left from the current position to the end of the data.
uint64_t sourceBytesLeft(ArchiveSource& source);
