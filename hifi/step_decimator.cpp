// The hi-fi engine's own way from the chip's step rate down to twice the
// output rate: Kaiser-windowed sinc filters designed when the engine is
// made, run four floats at a time.
#include "hifi/step_decimator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>

namespace {

// The filters' stop bands (dB). The half-band filter folds back only what
// lies near half the step rate, a tone's high harmonics, themselves well
// below the tone; the polyphase filter's images of a tone itself fold back
// into the band.
constexpr double kHalfBandAttenuation = 100.0;
constexpr double kPolyphaseAttenuation = 120.0;
// The passband's edge and the stop band's start as parts of the output
// rate: flat beyond libsoxr's own passband (0.4565 of the rate), and all
// that twice the output rate folds below half the output rate kept out.
constexpr double kPassEdge = 0.46;
constexpr double kStopEdge = 1.5;
// The polyphase filter's rows (one for each fraction of an input sample an
// output can fall at) up to this many floats; with more (the Spectrum's and
// the MSX's clocks), rows worked out as they are needed would cost more
// than converting from the step rate costs libsoxr.
constexpr uint64_t kMostTableFloats = 1u << 16;
// Half-band taps either side at most: the steps are halved only where they
// are at least four times the output rate, which takes 7.
constexpr size_t kMostHalfTaps = 8;
// Channels at most (the output's).
constexpr size_t kMostChannels = 2;
// Input used up before buffers are moved back to their start.
constexpr size_t kCompactAt = 1 << 13;

// Four floats that the compiler keeps in one vector register, and eight
// where the processor has AVX2. The filters' sums are the same lane for
// lane at either width (and without fused multiply-adds), so the output
// does not depend on the processor.
typedef float Floats __attribute__((vector_size(16)));
typedef float WideFloats __attribute__((vector_size(32)));
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUIBREL_WIDE_FLOATS 1
#endif

bool wideFloats() {
#ifdef QUIBREL_WIDE_FLOATS
    static const bool wide = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return wide;
#else
    return false;
#endif
}

double besselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 100 && term > sum * 1e-17; ++k) {
        const double half = x / (2.0 * k);
        term *= half * half;
        sum += term;
    }
    return sum;
}

// The Kaiser window at x in -1..1, for the attenuation's beta.
double kaiser(double x, double attenuation) {
    const double beta = 0.1102 * (attenuation - 8.7);
    const double inside = 1.0 - x * x;
    return inside <= 0.0 ? 0.0 : besselI0(beta * std::sqrt(inside)) / besselI0(beta);
}

// Taps a Kaiser design needs for a transition `width` wide (a part of the
// sample rate).
double kaiserLength(double attenuation, double width) {
    return (attenuation - 7.95) / (2.285 * 2.0 * std::numbers::pi * width) + 1.0;
}

// Half-band: passband to half the output rate, stop band from half the step
// rate less that (all that halving folds below half the output rate).
// Every even tap but the centre is zero; the odd ones are scaled to add up
// to a half on both sides together: unit gain at DC, none at half the step
// rate.
void designHalfBand(HifiDecimator& decimator, double stepRate, double outputRate) {
    const double width = (stepRate / 2.0 - outputRate) / stepRate;
    // A length of the form 4 k + 3: k + 1 odd taps each side.
    const auto length = static_cast<int>(std::ceil(kaiserLength(kHalfBandAttenuation, width)));
    const int sides = std::max(length, 3) / 4 + 1;
    const double reach = 2.0 * sides;
    std::vector<double> taps(static_cast<size_t>(sides));
    double sum = 0.0;
    for (int k = 1; k <= sides; ++k) {
        const double n = 2.0 * k - 1.0;
        const double tap = std::sin(std::numbers::pi * n / 2.0) / (std::numbers::pi * n) *
                           kaiser(n / reach, kHalfBandAttenuation);
        taps[static_cast<size_t>(k - 1)] = tap;
        sum += tap;
    }
    decimator.halfCentre = 0.5f;
    decimator.halfTaps.resize(taps.size());
    for (size_t k = 0; k < taps.size(); ++k) decimator.halfTaps[k] = static_cast<float>(taps[k] * 0.25 / sum);
}

// The polyphase filter's taps for a transition from the passband's edge
// to the stop band, a multiple of four.
uint32_t polyphaseTaps(double inputRate, double outputRate) {
    const double width = (kStopEdge - kPassEdge) * outputRate / inputRate;
    const auto taps = static_cast<uint32_t>(std::ceil(kaiserLength(kPolyphaseAttenuation, width)));
    return (taps + 3) / 4 * 4;
}

// What the decimator does for a clock, an output rate and a channel count:
// whether it is used at all and halves the steps, and the polyphase
// filter's input rate, input samples per output (steps / phases, reduced)
// and taps.
struct Plan {
    bool active = false;
    bool halve = false;
    double inputRate = 0.0;
    uint64_t steps = 0;
    uint64_t phases = 1;
    uint32_t taps = 0;
};

Plan planFor(uint32_t clock, uint32_t outputRate, int channels) {
    Plan plan;
    const double stepRate = clock / 8.0;
    if (2.0 * outputRate >= stepRate) return plan;
    plan.halve = stepRate >= 4.0 * outputRate;
    plan.inputRate = plan.halve ? stepRate / 2.0 : stepRate;
    // Input samples per output: clock / (8 x 2 x rate), halved again after
    // the half-band filter.
    const uint64_t phases = 16ull * outputRate * (plan.halve ? 2 : 1);
    const uint64_t common = std::gcd<uint64_t>(clock, phases);
    plan.steps = clock / common;
    plan.phases = phases / common;
    plan.taps = polyphaseTaps(plan.inputRate, outputRate);
    plan.active = plan.phases * plan.taps * static_cast<uint64_t>(channels) <= kMostTableFloats;
    return plan;
}

// Polyphase: a sinc cut half way between the passband's edge and the stop
// band, the plan's taps under a Kaiser window, a row of them for each
// phase. Output sample n lies at input position n x steps / phases (whole +
// part / phases); its taps sit at the input samples from floor(position) -
// taps / 2 + 1 on. Each row is scaled to add up to one: every phase passes
// DC alike.
void designPolyphase(HifiDecimator& decimator, const Plan& plan, double outputRate) {
    const uint32_t taps = plan.taps;
    const double cutoff = (kStopEdge + kPassEdge) / 2.0 * outputRate / plan.inputRate;
    const double reach = taps / 2.0;
    const auto kernelAt = [&](double t) {
        const double x = 2.0 * cutoff * t;
        const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        return 2.0 * cutoff * sinc * kaiser(t / reach, kPolyphaseAttenuation);
    };
    decimator.taps = taps;
    decimator.phases = static_cast<uint32_t>(plan.phases);
    decimator.whole = static_cast<uint32_t>(plan.steps / plan.phases);
    decimator.part = static_cast<uint32_t>(plan.steps % plan.phases);
    const auto channels = static_cast<size_t>(decimator.channels);
    decimator.table.resize(plan.phases * taps * channels);
    std::vector<double> row(taps);
    for (uint64_t q = 0; q < plan.phases; ++q) {
        const double fraction = static_cast<double>(q) / static_cast<double>(plan.phases);
        for (uint32_t j = 0; j < taps; ++j) row[j] = kernelAt(fraction + reach - 1.0 - j);
        const double sum = std::accumulate(row.begin(), row.end(), 0.0);
        for (uint32_t j = 0; j < taps; ++j) {
            for (size_t c = 0; c < channels; ++c)
                decimator.table[(q * taps + j) * channels + c] = static_cast<float>(row[j] / sum);
        }
    }
}

// Puts the steps into the even and odd halves, channels interleaved.
template <size_t channels>
void splitSteps(HifiDecimator& decimator, const float* steps, size_t count) {
    if (decimator.oddNext && count > 0) {
        decimator.odd.insert(decimator.odd.end(), steps, steps + channels);
        steps += channels;
        --count;
    }
    const size_t pairs = count / 2;
    const size_t evenAt = decimator.even.size();
    const size_t oddAt = decimator.odd.size();
    decimator.even.resize(evenAt + (pairs + count % 2) * channels);
    decimator.odd.resize(oddAt + pairs * channels);
    float* even = decimator.even.data() + evenAt;
    float* odd = decimator.odd.data() + oddAt;
    for (size_t p = 0; p < pairs; ++p) {
        std::memcpy(even + p * channels, steps + 2 * p * channels, channels * sizeof(float));
        std::memcpy(odd + p * channels, steps + (2 * p + 1) * channels, channels * sizeof(float));
    }
    if (count % 2 != 0) {
        for (size_t c = 0; c < channels; ++c) even[pairs * channels + c] = steps[2 * pairs * channels + c];
    }
    decimator.oddNext = count % 2 != 0;
}

// Half-band outputs from float `u` up to `end` (a multiple of the lanes
// apart), a vector of floats at a time: output m is the centre tap on even
// step m and tap k on the odd steps m - k and m + k - 1.
template <typename Vector>
[[gnu::always_inline]] inline size_t halfBandLanes(const HifiDecimator& decimator, const float* even,
                                                   const float* odd, float* to, size_t u, size_t end) {
    const auto channels = static_cast<size_t>(decimator.channels);
    const size_t sides = decimator.halfTaps.size();
    const Vector centre = Vector{} + decimator.halfCentre;
    Vector taps[kMostHalfTaps];
    for (size_t k = 0; k < sides; ++k) taps[k] = Vector{} + decimator.halfTaps[k];
    for (; u + sizeof(Vector) / sizeof(float) <= end; u += sizeof(Vector) / sizeof(float)) {
        Vector at;
        std::memcpy(&at, even + u, sizeof at);
        Vector sum = centre * at;
        for (size_t k = 1; k <= sides; ++k) {
            Vector before;
            Vector after;
            std::memcpy(&before, odd + u - k * channels, sizeof before);
            std::memcpy(&after, odd + u + (k - 1) * channels, sizeof after);
            sum += taps[k - 1] * (before + after);
        }
        std::memcpy(to + u, &sum, sizeof sum);
    }
    return u;
}

size_t halfBandNarrow(const HifiDecimator& decimator, const float* even, const float* odd, float* to,
                      size_t u, size_t end) {
    return halfBandLanes<Floats>(decimator, even, odd, to, u, end);
}

#ifdef QUIBREL_WIDE_FLOATS
[[gnu::target("avx2")]] size_t halfBandWide(const HifiDecimator& decimator, const float* even,
                                            const float* odd, float* to, size_t u, size_t end) {
    return halfBandLanes<WideFloats>(decimator, even, odd, to, u, end);
}
#endif

// Half-band outputs for every pair of steps the filter has all of (each
// array `sides` pairs in), four floats at a time at least.
void runHalfBand(HifiDecimator& decimator) {
    const auto channels = static_cast<size_t>(decimator.channels);
    const size_t sides = decimator.halfTaps.size();
    const size_t evenPairs = decimator.even.size() / channels;
    const size_t oddPairs = decimator.odd.size() / channels;
    if (evenPairs <= sides || oddPairs < 2 * sides) return;
    const size_t ready = std::min(evenPairs - sides, oddPairs - 2 * sides + 1);
    if (ready <= decimator.halfUsed) return;
    const size_t floats = (ready - decimator.halfUsed) * channels / 4 * 4;
    const size_t first = decimator.halfUsed * channels;
    const size_t at = decimator.polyInput.size();
    decimator.polyInput.resize(at + floats);
    const float* even = decimator.even.data() + sides * channels;
    const float* odd = decimator.odd.data() + sides * channels;
    float* to = decimator.polyInput.data() + at - first;
    size_t u = first;
#ifdef QUIBREL_WIDE_FLOATS
    if (wideFloats()) u = halfBandWide(decimator, even, odd, to, u, first + floats);
#endif
    halfBandNarrow(decimator, even, odd, to, u, first + floats);
    decimator.halfUsed += floats / channels;
    if (decimator.halfUsed >= kCompactAt) {
        const auto drop = static_cast<std::ptrdiff_t>(decimator.halfUsed * channels);
        decimator.even.erase(decimator.even.begin(), decimator.even.begin() + drop);
        decimator.odd.erase(decimator.odd.begin(), decimator.odd.begin() + drop);
        decimator.halfUsed = 0;
    }
}

// One output's row times its input samples, summed in four lanes: lane l
// takes the floats j with j mod 8 = l (the last four floats among them)
// and then those with j mod 8 = l + 4, in order. Eight lanes hold the two
// halves side by side.
template <typename Vector>
[[gnu::always_inline]] inline Floats dotLanes(const float* row, const float* input, size_t floats) {
    constexpr size_t width = sizeof(Vector) / sizeof(float);
    Vector first{};
    Vector second{};
    size_t j = 0;
    for (; j + 8 <= floats; j += 8) {
        Vector a;
        Vector b;
        for (size_t half = 0; half < 8; half += width) {
            std::memcpy(&a, row + j + half, sizeof a);
            std::memcpy(&b, input + j + half, sizeof b);
            if (half == 0) {
                first += a * b;
            } else {
                second += a * b;
            }
        }
    }
    Floats low;
    Floats high;
    std::memcpy(&low, &first, sizeof low);
    if constexpr (width == 8) {
        std::memcpy(&high, reinterpret_cast<const char*>(&first) + sizeof low, sizeof high);
    } else {
        std::memcpy(&high, &second, sizeof high);
    }
    if (j < floats) {
        Floats a;
        Floats b;
        std::memcpy(&a, row + j, sizeof a);
        std::memcpy(&b, input + j, sizeof b);
        low += a * b;
    }
    return low + high;
}

// Polyphase outputs for every row whose input samples are all there, from
// `to` on; returns how many.
template <typename Vector>
[[gnu::always_inline]] inline size_t polyphaseLanes(HifiDecimator& decimator, size_t available,
                                                    float* const* to) {
    const auto channels = static_cast<size_t>(decimator.channels);
    const size_t floats = decimator.taps * channels;
    const float* polyInput = decimator.polyInput.data();
    const uint32_t phases = decimator.phases;
    size_t used = decimator.polyUsed;
    uint32_t phase = decimator.phase;
    const float* table = decimator.table.data();
    size_t made = 0;
    for (; used + decimator.taps <= available; ++made) {
        decimator.phase = phase;
        const float* row = table + phase * floats;
        const Floats lanes = dotLanes<Vector>(row, polyInput + used * channels, floats);
        if (channels == 1) {
            to[0][made] = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
        } else {
            to[0][made] = lanes[0] + lanes[2];
            to[1][made] = lanes[1] + lanes[3];
        }
        phase += decimator.part;
        used += decimator.whole;
        if (phase >= phases) {
            phase -= phases;
            ++used;
        }
    }
    decimator.phase = phase;
    decimator.polyUsed = used;
    return made;
}

size_t polyphaseNarrow(HifiDecimator& decimator, size_t available, float* const* to) {
    return polyphaseLanes<Floats>(decimator, available, to);
}

#ifdef QUIBREL_WIDE_FLOATS
[[gnu::target("avx2")]] size_t polyphaseWide(HifiDecimator& decimator, size_t available, float* const* to) {
    return polyphaseLanes<WideFloats>(decimator, available, to);
}
#endif

void runPolyphase(HifiDecimator& decimator, HifiBuffer* out) {
    const auto channels = static_cast<size_t>(decimator.channels);
    const size_t available = decimator.polyInput.size() / channels;
    // Room for as many outputs as could be complete.
    const size_t used = decimator.polyUsed;
    const size_t most = used + decimator.taps <= available
                            ? (available - used - decimator.taps) / std::max<uint32_t>(decimator.whole, 1) + 1
                            : 0;
    const size_t at = out[0].size();
    float* to[kMostChannels] = {};
    for (size_t c = 0; c < channels; ++c) {
        out[c].resize(at + most);
        to[c] = out[c].data() + at;
    }
#ifdef QUIBREL_WIDE_FLOATS
    const size_t made =
        wideFloats() ? polyphaseWide(decimator, available, to) : polyphaseNarrow(decimator, available, to);
#else
    const size_t made = polyphaseNarrow(decimator, available, to);
#endif
    for (size_t c = 0; c < channels; ++c) out[c].resize(at + made);
    if (decimator.polyUsed >= kCompactAt) {
        const auto drop = static_cast<std::ptrdiff_t>(decimator.polyUsed * channels);
        decimator.polyInput.erase(decimator.polyInput.begin(), decimator.polyInput.begin() + drop);
        decimator.polyUsed = 0;
    }
}

}  // namespace

bool hifiDecimatorHalves(uint32_t clock, uint32_t outputRate, int channels) {
    const Plan plan = planFor(clock, outputRate, channels);
    return plan.active && plan.halve;
}

void initHifiDecimator(HifiDecimator& decimator, uint32_t clock, uint32_t outputRate, int channels) {
    decimator = HifiDecimator{};
    decimator.channels = channels;
    const Plan plan = planFor(clock, outputRate, channels);
    decimator.active = plan.active;
    if (!decimator.active) return;
    if (plan.halve) designHalfBand(decimator, clock / 8.0, outputRate);
    designPolyphase(decimator, plan, outputRate);
    resetHifiDecimator(decimator);
}

void resetHifiDecimator(HifiDecimator& decimator) {
    if (!decimator.active) return;  // nothing kept
    const auto channels = static_cast<size_t>(decimator.channels);
    const size_t sides = decimator.halfTaps.size();
    decimator.even.assign(sides * channels, 0.0f);
    decimator.odd.assign(sides * channels, 0.0f);
    decimator.polyInput.assign((decimator.taps / 2 - 1) * channels, 0.0f);
    decimator.halfUsed = 0;
    decimator.polyUsed = 0;
    decimator.phase = 0;
    decimator.oddNext = false;
}

void decimateSteps(HifiDecimator& decimator, const float* steps, int32_t count, HifiBuffer* out) {
    const auto channels = static_cast<size_t>(decimator.channels);
    if (!decimator.active) {
        const auto total = static_cast<size_t>(count);
        if (channels == 1) {
            out[0].insert(out[0].end(), steps, steps + total);
            return;
        }
        const size_t at = out[0].size();
        out[0].resize(at + total);
        out[1].resize(at + total);
        for (size_t s = 0; s < total; ++s) {
            out[0][at + s] = steps[2 * s];
            out[1][at + s] = steps[2 * s + 1];
        }
        return;
    }
    if (decimator.halfTaps.empty()) {
        decimator.polyInput.insert(decimator.polyInput.end(), steps,
                                   steps + static_cast<size_t>(count) * channels);
    } else {
        if (channels == 1) {
            splitSteps<1>(decimator, steps, static_cast<size_t>(count));
        } else {
            splitSteps<2>(decimator, steps, static_cast<size_t>(count));
        }
        runHalfBand(decimator);
    }
    runPolyphase(decimator, out);
}
