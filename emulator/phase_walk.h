// The loop every generator shares: a 32-bit phase moved by a step per
// sample, wrapping modulo 2^32, with the value at each phase written out.
#pragma once

#include <cstdint>

// Writes valueAt(phase) for count samples, moving the phase by step after
// each, and returns the phase after the last. Four phases a sample apart
// advance by four steps at a time, so the look-ups do not wait on one chain
// of additions and the compiler can compute the phases side by side.
template <typename ValueAt>
inline uint32_t walkPhase(int32_t* __restrict out, int count, uint32_t phase, uint32_t step,
                          ValueAt valueAt) {
    const uint32_t step4 = 4 * step;
    uint32_t p0 = phase;
    uint32_t p1 = phase + step;
    uint32_t p2 = phase + 2 * step;
    uint32_t p3 = phase + 3 * step;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        out[i] = valueAt(p0);
        out[i + 1] = valueAt(p1);
        out[i + 2] = valueAt(p2);
        out[i + 3] = valueAt(p3);
        p0 += step4;
        p1 += step4;
        p2 += step4;
        p3 += step4;
    }
    for (; i < count; ++i) {
        out[i] = valueAt(p0);
        p0 += step;
    }
    return p0;
}
