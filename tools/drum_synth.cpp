// Signal primitives for the drum generator: noise, filters, oscillators.
#include "tools/drum_synth.h"

#include <cmath>

namespace drumsynth {

// Supplies the sample-by-sample arithmetic the voices are built from. The filter functions turn a
// frequency and q into a Biquad, whose process call then carries two past inputs and outputs from
// one sample to the next. Noise likewise changes its state on every draw, so the order of draws
// decides the resulting sound.
float Noise::next() {
    // A state of 0 would stay 0 for good, so the seed must be nonzero.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

float Biquad::process(float x) {
    const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

namespace {

// The common part of the cookbook formulas: w0 and alpha for freq and q.
struct Angles {
    float cosW;
    float alpha;
};

Angles anglesFor(float rate, float freq, float q) {
    const float w = 2.0f * kPi * freq / rate;
    return {std::cos(w), std::sin(w) / (2.0f * q)};
}

// Dividing by a0 here spares process a division per sample.
Biquad normalised(float b0, float b1, float b2, float a0, float a1, float a2) {
    Biquad f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
    return f;
}

}  // namespace

Biquad lowPass(float rate, float freq, float q) {
    const Angles a = anglesFor(rate, freq, q);
    const float b = (1.0f - a.cosW) / 2.0f;
    return normalised(b, 2.0f * b, b, 1.0f + a.alpha, -2.0f * a.cosW, 1.0f - a.alpha);
}

Biquad highPass(float rate, float freq, float q) {
    const Angles a = anglesFor(rate, freq, q);
    const float b = (1.0f + a.cosW) / 2.0f;
    return normalised(b, -2.0f * b, b, 1.0f + a.alpha, -2.0f * a.cosW, 1.0f - a.alpha);
}

// Constant 0 dB peak gain.
Biquad bandPass(float rate, float freq, float q) {
    const Angles a = anglesFor(rate, freq, q);
    return normalised(a.alpha, 0.0f, -a.alpha, 1.0f + a.alpha, -2.0f * a.cosW, 1.0f - a.alpha);
}

// The filter is a copy, so the caller's keeps its history.
void applyFilter(Signal& signal, Biquad filter) {
    for (float& x : signal) x = filter.process(x);
}

float decay(float seconds, float tau) {
    return std::exp(-seconds / tau);
}

float bandLimitedSquare(float phaseCycles, float freq, float rate) {
    float sum = 0.0f;
    // At rate 10000 and freq 1600, k takes 1 and 3 (4800 Hz); 5 would exceed 5000. A freq at or
    // above half the rate yields 0.
    for (int k = 1; k * freq < rate / 2.0f; k += 2) {
        sum += std::sin(2.0f * kPi * k * phaseCycles) / static_cast<float>(k);
    }
    return sum * 4.0f / kPi;
}

void mixInto(Signal& target, const Signal& source, float gain) {
    // Stops at the shorter signal.
    for (size_t i = 0; i < target.size() && i < source.size(); ++i) target[i] += gain * source[i];
}

}  // namespace drumsynth
