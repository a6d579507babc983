// Test signals, libsndfile read-back and simple measures for the encoder tests.
#include "tests/encode/test_signals.h"

#include <sndfile.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

// Generates the encoder tests' input signals, reads finished files back and measures them. The
// generators give 16-bit samples; decodeFile turns a file into floats, which the measures then
// take over half-open index ranges. ScratchFolder owns the directory the files live in, from
// construction to destruction.
std::vector<int16_t> sineSamples(double frequency, double peak, int rate, int64_t count) {
    std::vector<int16_t> out(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(peak * std::sin(2.0 * M_PI * frequency * i / rate)));
    return out;
}

// Starts high and flips every period / 2 samples, so the period must be at least 2. A period of 50
// gives 25 high, then 25 low; an odd 51 gives the same.
std::vector<int16_t> chipSquare(int period, int16_t high, int64_t count) {
    std::vector<int16_t> out(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) out[static_cast<size_t>(i)] = (i / (period / 2)) % 2 ? -32768 : high;
    return out;
}

namespace {

std::string stringOf(SNDFILE* file, int kind) {
    // libsndfile returns null for a tag the file lacks; a std::string cannot be built from that.
    const char* text = sf_get_string(file, kind);
    return text == nullptr ? "" : text;
}

}  // namespace

DecodedFile decodeFile(const std::string& path) {
    DecodedFile decoded;
    // libsndfile wants the format field zeroed before a file is opened for reading.
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return decoded;
    decoded.opened = true;
    decoded.rate = info.samplerate;
    decoded.channels = info.channels;
    decoded.format = info.format;
    decoded.title = stringOf(file, SF_STR_TITLE);
    decoded.artist = stringOf(file, SF_STR_ARTIST);
    decoded.comment = stringOf(file, SF_STR_COMMENT);
    std::vector<float> block(4096 * static_cast<size_t>(std::max(1, info.channels)));
    for (;;) {
        // Counts frames, not single values, so the block holds 4096 times the channel count.
        const sf_count_t got = sf_readf_float(file, block.data(), 4096);
        if (got <= 0) break;
        // Keeps the first channel only, so samples.size() is the length in frames.
        for (sf_count_t i = 0; i < got; ++i)
            decoded.samples.push_back(block[static_cast<size_t>(i * info.channels)]);
    }
    sf_close(file);
    return decoded;
}

double rmsDifference(const std::vector<float>& a, const std::vector<float>& b, size_t from) {
    // Unequal lengths are not reported; callers must compare sizes themselves.
    const size_t end = std::min(a.size(), b.size());
    double sum = 0.0;
    for (size_t i = from; i < end; ++i) sum += (a[i] - b[i]) * static_cast<double>(a[i] - b[i]);
    return end > from ? std::sqrt(sum / static_cast<double>(end - from)) : 0.0;
}

double rms(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += samples[i] * static_cast<double>(samples[i]);
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

double crossingFrequency(const std::vector<float>& samples, int rate, size_t from, size_t to) {
    double mean = 0.0;
    for (size_t i = from; i < to; ++i) mean += samples[i];
    mean /= static_cast<double>(to - from);
    size_t first = 0, last = 0, crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        // True once per cycle, on the way up.
        if (!(samples[i - 1] < mean && samples[i] >= mean)) continue;
        if (crossings == 0) first = i;
        last = i;
        ++crossings;
    }
    if (crossings < 2) return 0.0;
    // Crossings at 48, 96 and 144 at 48000 Hz span two periods: 2 * 48000 / 96 = 1000 Hz.
    return static_cast<double>(crossings - 1) * rate / static_cast<double>(last - first);
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "quibrel-encode-XXXXXX").string();
    // mkdtemp fills in the pattern in place; on failure the path stays empty and the destructor
    // removes nothing.
    path = mkdtemp(pattern.data()) != nullptr ? pattern : "";
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!path.empty()) fs::remove_all(path, error);
}

std::vector<std::string> ScratchFolder::entries() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so sorting makes comparisons repeatable.
    std::sort(names.begin(), names.end());
    return names;
}
