// The DC blocker: y[n] = x[n] - x[n-1] + pole * y[n-1], halved. The chip's
// output swings from the bottom of the range up to about three quarters of
// it, so that without the offset a loud passage after silence can swing by
// nearly the whole range; at half level it never clips.
#include "dc_blocker.h"

#include <cmath>

namespace {

constexpr double kCutoffHz = 5.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kLevel = 0.5;

}  // namespace

DcBlocker makeDcBlocker(int rate) {
    DcBlocker blocker;
    blocker.pole = std::exp(-2.0 * kPi * kCutoffHz / rate);
    return blocker;
}

void blockDc(DcBlocker& blocker, float* samples, size_t count) {
    if (count == 0) return;
    if (!blocker.started) {
        blocker.lastInput = samples[0];
        blocker.started = true;
    }
    for (size_t i = 0; i < count; ++i) {
        const double input = samples[i];
        blocker.lastOutput = input - blocker.lastInput + blocker.pole * blocker.lastOutput;
        blocker.lastInput = input;
        samples[i] = static_cast<float>(kLevel * blocker.lastOutput);
    }
}
