// A reader over bytes in memory with one sticky failure flag: a read past
// the end gives zeros and marks the reader failed, so a header is read
// field by field and checked once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ByteReader {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t position = 0;
    bool failed = false;
};

inline ByteReader byteReader(const uint8_t* bytes, size_t size) {
    return ByteReader{bytes, size, 0, false};
}

inline size_t bytesLeft(const ByteReader& reader) {
    return reader.position < reader.size ? reader.size - reader.position : 0;
}

uint32_t readBigEndian(ByteReader& reader, int bytes);
uint32_t readLittleEndian(ByteReader& reader, int bytes);
// Moves past count bytes; false (and failed) when fewer are left.
bool skipBytes(ByteReader& reader, size_t count);
// Where the next count bytes are, or null (and failed) when fewer are left.
const uint8_t* takeBytes(ByteReader& reader, size_t count);
// A zero-terminated string; false (and failed) when no zero ends it.
bool readTerminatedString(ByteReader& reader, std::string& text);
