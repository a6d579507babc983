// Removal of the chip's constant offset: a one-pole high-pass at 5 Hz that
// starts as if the first sample had always been there, at half level.
#pragma once

#include <cstddef>

struct DcBlocker {
    double pole = 0.0;  // exp(-2 pi 5 / rate)
    double lastInput = 0.0;
    double lastOutput = 0.0;
    bool started = false;
};

DcBlocker makeDcBlocker(int rate);
// Filters samples in place.
void blockDc(DcBlocker& blocker, float* samples, size_t count);
