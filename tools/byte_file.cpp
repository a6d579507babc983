// Writes a generator's output file whole, or leaves none behind: a short
// write or a failed close removes what was written.
#include "tools/byte_file.h"

#include <cstdio>

bool writeByteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) std::remove(path.c_str());
    return written && closed;
}
