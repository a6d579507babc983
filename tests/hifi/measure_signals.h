// Signal measurements for the hi-fi engine's tests and report: a windowed
// spectrum, its strongest component off a tone's harmonics, a component's
// amplitude, a tone's frequency from its zero crossings, and 16-bit mono WAV
// files for spectrograms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Power spectrum (linear) of the signal's first power-of-two samples, after
// removing the mean and applying a Kaiser window (beta 20, side lobes far
// below -150 dB). Bin k is k x rate / size Hz.
std::vector<double> windowedPowerSpectrum(const std::vector<double>& signal, size_t size);

struct AliasFigure {
    double fundamentalHz;
    double aliasHz;
    double aliasDecibels;  // relative to the fundamental
};

// The strongest bin that is neither near DC nor near a multiple of the
// fundamental (the strongest peak).
AliasFigure strongestAlias(const std::vector<double>& power, double rate);

// Amplitude (half the peak to peak) of the component at `hertz`, from the
// whole signal, its mean removed, under the same Kaiser window.
double toneAmplitude(const std::vector<double>& signal, double rate, double hertz);

// Average frequency over the signal from its first and last rising zero
// crossing (about the mean), interpolated between samples.
double zeroCrossingFrequency(const std::vector<double>& signal, double rate);

bool writeWav16(const std::string& path, const std::vector<int16_t>& samples, uint32_t rate);
