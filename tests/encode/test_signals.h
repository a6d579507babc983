// Signals for the encoder tests, made the way the chip makes them (16-bit,
// silence at the bottom of the range), and what the tests measure in them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A sine of the given frequency and peak at rate, in 16-bit samples.
std::vector<int16_t> sineSamples(double frequency, double peak, int rate, int64_t count);
// The chip's kind of square: between the silent floor (-32768) and a level.
std::vector<int16_t> chipSquare(int period, int16_t high, int64_t count);

// A file read back through libsndfile: its rate, channels and samples
// (normalised to -1..1).
struct DecodedFile {
    bool opened = false;
    int rate = 0;
    int channels = 0;
    int format = 0;
    std::vector<float> samples;
    std::string title, artist, comment;
};
DecodedFile decodeFile(const std::string& path);

// Root mean square of a - b over the overlap starting at `from`.
double rmsDifference(const std::vector<float>& a, const std::vector<float>& b, size_t from);
double rms(const std::vector<float>& samples, size_t from, size_t to);
// Frequency estimated from upward zero crossings (after removing the mean).
double crossingFrequency(const std::vector<float>& samples, int rate, size_t from, size_t to);

// A scratch folder of its own under the system's temporary folder, removed
// by the destructor.
struct ScratchFolder {
    std::string path;
    ScratchFolder();
    ~ScratchFolder();
    std::string file(const std::string& name) const { return path + "/" + name; }
    // Names of the entries in the folder.
    std::vector<std::string> entries() const;
};
