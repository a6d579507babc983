// Exported files read back by programs that share no code with ours (sox,
// mpg123, opusdec, exiftool from Debian): their decoded samples, rate and
// channels, and the tags they see.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Decoded {
    bool ok = false;
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // first channel
};

// Whether the program is installed.
bool haveProgram(const std::string& name);
// The decoder for a file of an export format ("wav16", "flac", "ogg",
// "opus", "mp3"): sox for the first three, mpg123 (which honours the
// encoder's gapless tag), opusdec; empty when it is not installed.
std::string decoderFor(const std::string& format);
// The file decoded to a WAV stream by that decoder.
Decoded decodeWith(const std::string& format, const std::string& path);
// Title, Artist and Comment as exiftool reads them ("-" for a missing one).
std::vector<std::string> tagsOf(const std::string& path);
// A command's standard output.
std::string outputOf(const std::string& command);
// 16-bit mono samples of raw little-endian bytes.
std::vector<int16_t> samplesOf(const std::string& bytes);
