// The 44-byte RIFF/WAVE header and the samples, little-endian.
#include "tools/wav_writer.h"

#include <cstdio>

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool writeWav8(const std::string& path, const std::vector<uint8_t>& samples, int rate) {
    std::vector<uint8_t> file;
    const auto dataSize = static_cast<uint32_t>(samples.size());
    putTag(file, "RIFF");
    put32(file, 36 + dataSize);
    putTag(file, "WAVE");
    putTag(file, "fmt ");
    put32(file, 16);
    put16(file, 1);  // PCM
    put16(file, 1);  // mono
    put32(file, static_cast<uint32_t>(rate));
    put32(file, static_cast<uint32_t>(rate));
    put16(file, 1);
    put16(file, 8);
    putTag(file, "data");
    put32(file, dataSize);
    file.insert(file.end(), samples.begin(), samples.end());

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) std::remove(path.c_str());
    return written && closed;
}
