// Building blocks for synthesising drum sounds offline: a seeded noise source,
// band-limited oscillators, decay curves and second-order filters on float signals.
#pragma once

#include <cstdint>
#include <vector>

namespace drumsynth {

using Signal = std::vector<float>;

inline constexpr float kPi = 3.14159265358979f;

// Xorshift noise in -1..1; a fixed seed keeps the bank the same on every run.
struct Noise {
    uint32_t state;
    float next();
};

// One biquad section (direct form I), coefficients normalised by a0.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    float process(float x);
};

Biquad lowPass(float rate, float freq, float q);
Biquad highPass(float rate, float freq, float q);
Biquad bandPass(float rate, float freq, float q);

// Runs a whole signal through a filter in place.
void applyFilter(Signal& signal, Biquad filter);

// exp(-t / tau), the shape of every decay here.
float decay(float seconds, float tau);

// A square wave of frequency freq at phase (in cycles), built from its odd
// harmonics below the Nyquist frequency so that it does not alias.
float bandLimitedSquare(float phaseCycles, float freq, float rate);

// Adds source x gain into target, element by element (lengths must match).
void mixInto(Signal& target, const Signal& source, float gain);

}  // namespace drumsynth
