// Spectrum, alias, amplitude, frequency and WAV helpers for measuring the hi-fi
// engine, shared by its tests and its measuring program.
#include "tests/hifi/measure_signals.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <numbers>
#include <numeric>

namespace {

// Shape parameter of the Kaiser window. Raising it lowers the side lobes but widens the main lobe,
// so kLobeBins has to grow with it.
constexpr double kKaiserBeta = 20.0;
// Bins either side of a peak that its window's main lobe covers (Kaiser 20
// is about 6.5 bins wide each side), with a margin.
constexpr size_t kLobeBins = 12;

// In-place radix-2 FFT.
void fft(std::vector<std::complex<double>>& data) {
    // The length must be a power of two: both the bit reversal and the doubling butterfly passes
    // rely on halving it exactly.
    const size_t n = data.size();
    // j counts in bit-reversed order alongside i. With n = 8, i = 1 gives j = 4, and testing i < j
    // swaps that pair once instead of undoing it at i = 4.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(data[i], data[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> turn = std::polar(1.0, -2.0 * std::numbers::pi / length);
        for (size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < length / 2; ++k, w *= turn) {
                const std::complex<double> odd = data[start + k + length / 2] * w;
                data[start + k + length / 2] = data[start + k] - odd;
                data[start + k] += odd;
            }
        }
    }
}

// Runs x from -1 at the first sample to 1 at the last, so the window peaks at 1 in the middle.
// Needs a size of at least 2.
double kaiser(size_t i, size_t size) {
    const double x = 2.0 * i / (size - 1) - 1.0;
    return std::cyl_bessel_i(0.0, kKaiserBeta * std::sqrt(1.0 - x * x)) / std::cyl_bessel_i(0.0, kKaiserBeta);
}

// Multiple zero counts too, so bins within a lobe of DC are also treated as belonging to the tone.
bool nearMultiple(size_t bin, double fundamentalBin) {
    const double multiple = std::round(bin / fundamentalBin) * fundamentalBin;
    return std::abs(bin - multiple) <= kLobeBins;
}

}  // namespace

// Needs at least `size` samples, `size` being a power of two. The mean goes first, or the window
// would smear DC over the low bins.
std::vector<double> windowedPowerSpectrum(const std::vector<double>& signal, size_t size) {
    const double mean = std::accumulate(signal.begin(), signal.begin() + size, 0.0) / size;
    std::vector<std::complex<double>> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = (signal[i] - mean) * kaiser(i, size);
    fft(data);
    // A real signal's upper half mirrors the lower, so half the bins are enough.
    std::vector<double> power(size / 2);
    for (size_t k = 0; k < power.size(); ++k) power[k] = std::norm(data[k]);
    return power;
}

AliasFigure strongestAlias(const std::vector<double>& power, double rate) {
    const double binHz = rate / (2.0 * power.size());
    const size_t peak =
        static_cast<size_t>(std::max_element(power.begin() + kLobeBins, power.end()) - power.begin());
    // The peak's centre from its neighbours, for harmonics far up the band.
    const double left = std::log(power[peak - 1]);
    const double centre = std::log(power[peak]);
    const double right = std::log(power[peak + 1]);
    // Vertex of a parabola through three log powers: 1, 3, 2 put it 1/6 bin above the peak. A
    // fundamental 0.2 bin off would be 12 bins off at harmonic 60, the whole lobe margin.
    const double fundamentalBin = peak + 0.5 * (left - right) / (left - 2.0 * centre + right);
    size_t alias = 0;
    for (size_t k = kLobeBins; k < power.size(); ++k) {
        if (!nearMultiple(k, fundamentalBin) && (alias == 0 || power[k] > power[alias])) alias = k;
    }
    return {fundamentalBin * binHz, alias * binHz, 10.0 * std::log10(power[alias] / power[peak])};
}

// Correlates with one frequency, which need not fall on a bin, so any length of two or more works.
double toneAmplitude(const std::vector<double>& signal, double rate, double hertz) {
    const size_t size = signal.size();
    const double mean = std::accumulate(signal.begin(), signal.end(), 0.0) / size;
    const double turn = 2.0 * std::numbers::pi * hertz / rate;
    std::complex<double> sum = 0.0;
    double weight = 0.0;
    for (size_t i = 0; i < size; ++i) {
        const double w = kaiser(i, size);
        sum += (signal[i] - mean) * w * std::polar(1.0, -turn * static_cast<double>(i));
        weight += w;
    }
    // A real sine splits evenly between positive and negative frequency, hence the 2; dividing by
    // the window's sum undoes its gain.
    return 2.0 * std::abs(sum) / weight;
}

double zeroCrossingFrequency(const std::vector<double>& signal, double rate) {
    const double mean = std::accumulate(signal.begin(), signal.end(), 0.0) / signal.size();
    double first = -1.0;
    double last = -1.0;
    size_t cycles = 0;
    for (size_t i = 1; i < signal.size(); ++i) {
        const double a = signal[i - 1] - mean;
        const double b = signal[i] - mean;
        if (a >= 0.0 || b < 0.0) continue;
        // Linear interpolation: a = -1, b = 3 crosses 0.25 sample after i - 1.
        last = (i - 1) + a / (a - b);
        if (first < 0.0) first = last;
        ++cycles;
    }
    // N crossings enclose N - 1 periods.
    return (cycles - 1) / ((last - first) / rate);
}

bool writeWav16(const std::string& path, const std::vector<int16_t>& samples, uint32_t rate) {
    std::ofstream file(path, std::ios::binary);
    const auto put32 = [&](uint32_t v) {
        // Shifting the bytes out low first gives WAV's little-endian order on any host.
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        file.write(b, 4);
    };
    const auto put16 = [&](uint16_t v) {
        const char b[2] = {char(v), char(v >> 8)};
        file.write(b, 2);
    };
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    file.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 44 header bytes less 8.
    put32(36 + bytes);
    file.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    file.write("data", 4);
    put32(bytes);
    for (int16_t s : samples) put16(static_cast<uint16_t>(s));
    // A failed open leaves the stream in error, so the later writes do nothing and this returns
    // false.
    return static_cast<bool>(file);
}
