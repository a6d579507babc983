// Running the independent decoders and reading their WAV output.
#include "tests/cli/decoded_audio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

// Runs command-line programs through the shell and turns what they print into samples or tags that
// tests can compare. decodeWith picks a decoder by export format and has it write a WAV stream to
// standard output; readWav then walks that stream's chunks for the rate, the channel count and the
// first channel. A program that cannot run prints nothing, and an empty stream comes back as a
// Decoded whose ok is false.
bool haveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string outputOf(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string text;
    char block[65536];
    for (size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) text.append(block, got);
    pclose(pipe);
    return text;
}

std::vector<int16_t> samplesOf(const std::string& bytes) {
    // An odd last byte is dropped: 5 bytes give 2 samples. The copy below keeps the byte order as
    // it is, so it relies on a little-endian host.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

std::string decoderFor(const std::string& format) {
    if (format == "mp3") return haveProgram("mpg123") ? "mpg123" : "";
    if (format == "opus") return haveProgram("opusdec") ? "opusdec" : "";
    return haveProgram("sox") ? "sox" : "";
}

namespace {

uint32_t little(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    // Goes from the highest byte down: the bytes 44 AC give 0xAC44, which is 44100.
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// A WAV stream from a pipe: its sizes may be unknown, so the data runs to the end.
Decoded readWav(const std::string& bytes) {
    Decoded decoded;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return decoded;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = little(bytes, at + 4, 4);
        if (id == "fmt ") {
            decoded.channels = static_cast<int>(little(bytes, at + 10, 2));
            decoded.rate = static_cast<int>(little(bytes, at + 12, 4));
        } else if (id == "data") {
            std::vector<int16_t> all = samplesOf(bytes.substr(at + 8));
            for (size_t i = 0; i < all.size(); i += static_cast<size_t>(decoded.channels))
                decoded.samples.push_back(all[i]);
            decoded.ok = decoded.channels > 0;
            return decoded;
        }
        // A chunk of odd size is followed by a pad byte: size 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return decoded;
}

}  // namespace

Decoded decodeWith(const std::string& format, const std::string& path) {
    const std::string decoder = decoderFor(format);
    const std::string quoted = "'" + path + "'";
    if (decoder == "mpg123") return readWav(outputOf("mpg123 -q -w - " + quoted + " 2>/dev/null"));
    if (decoder == "opusdec")
        return readWav(outputOf("opusdec --quiet --force-wav " + quoted + " - 2>/dev/null"));
    const std::string type = format == "wav16" ? "wav" : format;
    return readWav(outputOf("sox -t " + type + " " + quoted + " -t wav -b 16 - 2>/dev/null"));
}

std::vector<std::string> tagsOf(const std::string& path) {
    // -s3 prints bare values, one to a line, and -f keeps a line for a missing tag, so title,
    // artist and comment stay at 0, 1 and 2.
    std::istringstream lines(outputOf("exiftool -f -s3 -Title -Artist -Comment '" + path + "' 2>/dev/null"));
    std::vector<std::string> tags;
    for (std::string line; std::getline(lines, line);) tags.push_back(line);
    return tags;
}
