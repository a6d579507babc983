// Takes the chip's steps down to twice the output rate, before libsoxr
// takes them the rest of the way: a half-band filter halves the steps where
// they are at least four times the output rate, and a polyphase filter
// brings them to exactly twice it. Both are linear-phase FIRs whose
// passbands reach past 20 kHz at 44.1 kHz and which keep out of the band up
// to half the output rate everything they fold into it; the sharp cut at
// half the output rate is libsoxr's, at a plain 2:1 that it does cheaply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Floats a buffer gains as it grows are left as they are, not zeroed: every
// one is written before it is read.
template <typename T>
struct HifiUnsetAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = HifiUnsetAllocator<U>;
    };
    template <typename U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
using HifiBuffer = std::vector<float, HifiUnsetAllocator<float>>;

struct HifiDecimator {
    // false: the steps pass as they are, for libsoxr to convert (an output
    // rate too high for it, or a clock whose filter rows would not fit).
    bool active = false;
    int channels = 1;
    // The half-band filter: its centre tap and the taps 1, 3, 5... steps
    // either side of it; empty when the steps are not halved.
    float halfCentre = 0.5f;
    std::vector<float> halfTaps;
    // The polyphase filter, `taps` input samples long. Output sample n lies
    // n x whole + n x part / phases input samples after the first; each of
    // the `phases` fractions has a row of coefficients in the table (the
    // channels' side by side).
    uint32_t taps = 0;
    uint32_t phases = 1;
    uint32_t whole = 0;
    uint32_t part = 0;
    std::vector<float> table;
    // Input not yet used up, each with the history its filter reaches back
    // into in front: the steps split into even and odd ones for the
    // half-band filter, and the polyphase filter's input.
    HifiBuffer even;
    HifiBuffer odd;
    HifiBuffer polyInput;
    size_t halfUsed = 0;  // pairs of steps
    size_t polyUsed = 0;  // input samples before the next output's first
    uint32_t phase = 0;   // the next output's fraction, in 1/phases
    bool oddNext = false;
};

// Sets the decimator up for chip steps at clock / 8 and output at
// outputRate, for 1 or 2 channels interleaved, empty (silence before).
void initHifiDecimator(HifiDecimator& decimator, uint32_t clock, uint32_t outputRate, int channels);

// Empties it: what follows starts from silence, as at the start.
void resetHifiDecimator(HifiDecimator& decimator);

// Whether it halves the steps first (restarts must then fall on even steps).
bool hifiDecimatorHalves(uint32_t clock, uint32_t outputRate, int channels);

// Takes `count` steps (channels interleaved) and appends every output
// sample they complete to out[channel]: twice the output rate, or the steps
// as they are where it is not active. What it gives depends only on the
// steps given since the start or the last reset, not on how they were split.
void decimateSteps(HifiDecimator& decimator, const float* steps, int32_t count, HifiBuffer* out);
