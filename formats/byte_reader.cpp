// The sticky byte reader under every header this library reads.
#include "byte_reader.h"

#include <cstring>

// Hands out bytes from memory by moving one position forward; takeBytes is the bounds check behind
// the skips and the fixed-size reads. A request that does not fit leaves the position alone but
// sets failed, and every later call then fails too, so a caller can read many fields and check
// once.
const uint8_t* takeBytes(ByteReader& reader, size_t count) {
    if (reader.failed || bytesLeft(reader) < count) {
        reader.failed = true;
        return nullptr;
    }
    const uint8_t* at = reader.bytes + reader.position;
    reader.position += count;
    return at;
}

bool skipBytes(ByteReader& reader, size_t count) {
    takeBytes(reader, count);
    return !reader.failed;
}

uint32_t readBigEndian(ByteReader& reader, int bytes) {
    const uint8_t* at = takeBytes(reader, static_cast<size_t>(bytes));
    uint32_t value = 0;
    // Bytes 12 34 (hex) give 0x12, then 0x1234; after a failed take the value stays 0.
    for (int i = 0; at != nullptr && i < bytes; ++i) value = (value << 8) | at[i];
    return value;
}

uint32_t readLittleEndian(ByteReader& reader, int bytes) {
    const uint8_t* at = takeBytes(reader, static_cast<size_t>(bytes));
    uint32_t value = 0;
    for (int i = bytes - 1; at != nullptr && i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

bool readTerminatedString(ByteReader& reader, std::string& text) {
    // A failed reader counts as empty, so text keeps its old value.
    const size_t left = reader.failed ? 0 : bytesLeft(reader);
    const uint8_t* start = reader.bytes + reader.position;
    const void* zero = left > 0 ? std::memchr(start, 0, left) : nullptr;
    if (zero == nullptr) {
        reader.failed = true;
        return false;
    }
    const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - start);
    text.assign(reinterpret_cast<const char*>(start), length);
    // The extra one steps over the zero.
    reader.position += length + 1;
    return true;
}
