// The hi-fi engine for one song: the YM2149 model driven by the song's
// frames at the chip's step rate, taken down to twice the output rate by
// its own filters and from there to the output rate by libsoxr (high
// quality), then freed of DC, as float or 16-bit signed samples, mono or two
// channels interleaved, sounding as the machine chosen.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "hifi/frame_driver.h"
#include "hifi/hifi_chip.h"
#include "hifi/step_decimator.h"

struct soxr;  // libsoxr's resampler

struct HifiConfig {
    uint32_t clock = kHifiDefaultClock;  // Hz; the chip steps at clock / 8
    HifiFrameRate frameRate;             // 50 frames a second unless the song says otherwise
    uint32_t outputRate = 44100;         // Hz
    HifiMachine machine = HifiMachine::Ideal;
    HifiLayout layout;  // mono unless two channels are asked for
};

enum class HifiResult : uint8_t {
    Ok = 0,
    BadConfig = 1,        // a rate of 0, a frame shorter than a chip step, a clock out of range
    ResamplerFailed = 2,  // libsoxr refused the conversion
    BadSong = 3,          // frames missing, a negative count, or frames shorter than R0..R13
};

struct HifiEngine;

// Called when the chip has run to a multiple of stepQuantum steps after the
// resampler's start, before the resampler takes those steps (a moment at
// which the chip's state can be kept to start a fresh resampler from).
using HifiQuantumHook = void (*)(void* context, HifiEngine& engine);

// One song playing: the chip, the frame driver, the resampler and the DC
// blocker's state. Songs loop without end, as in the classic player. An
// effect (timer voice, sync buzzer, the song's own drums) sets driver.hook
// and schedules its writes and samples frame by frame (frame_events.h).
struct HifiEngine {
    HifiConfig config;
    HifiChip chip;
    HifiFrameDriver driver;
    // The chip's steps go through the decimator to twice the output rate,
    // and libsoxr takes them from there.
    HifiDecimator decimator;
    soxr* resampler = nullptr;
    std::vector<float> stepBlock;  // the chip's last block of steps
    // Decimator output not yet taken by the resampler and the resampler's
    // output, a block per channel.
    HifiBuffer decimated[kHifiMaxChannels];
    size_t decimatedRead = 0;
    std::vector<float> resampled[kHifiMaxChannels];
    std::vector<float> floatBlock;  // float output on its way to 16 bits
    double blockerPole = 0.0;
    double blockerInput[kHifiMaxChannels] = {};
    double blockerOutput[kHifiMaxChannels] = {};
    // The chip step at which the resampler last started (at the start, a
    // seek or a restart) and the output samples given since: output sample
    // n of the run falls at step resamplerStart + n x clock / (8 x rate).
    uint64_t resamplerStart = 0;
    uint64_t outputSinceStart = 0;
    // With a quantum, the chip runs in blocks that end on its multiples
    // (counted from resamplerStart), and quantumHook is called at each.
    uint32_t stepQuantum = 0;
    HifiQuantumHook quantumHook = nullptr;
    void* quantumContext = nullptr;

    HifiEngine() = default;
    HifiEngine(const HifiEngine&) = delete;
    HifiEngine& operator=(const HifiEngine&) = delete;
    ~HifiEngine();
};

// The song's frames must outlive the engine.
HifiResult createHifiEngine(std::unique_ptr<HifiEngine>& engine, const HifiSong& song,
                            const HifiConfig& config);

// Writes `count` output samples (of every channel, interleaved: count x
// channels values); returns how many were written (count, unless libsoxr
// failed). Float samples lie about -1..1; 16-bit ones are those scaled by
// 32767, rounded and clipped.
int32_t renderHifiFloat(HifiEngine& engine, float* out, int32_t count);
int32_t renderHifi(HifiEngine& engine, int16_t* out, int32_t count);

// Output samples resampled but thrown away, the DC blocker left as it is:
// how a fresh resampler is brought to a sample it must continue from.
int32_t hifiDiscardOutput(HifiEngine& engine, int32_t count);

// Starts the resampler afresh at the chip's current step (chip steps
// already run but not resampled are dropped); the DC blocker is kept.
void hifiRestartResampler(HifiEngine& engine);

// The smallest number of chip steps whose length is a whole number of
// output samples, clock / gcd(8 x rate, clock), made even where the
// decimator halves the steps. A resampler started on such a step gives its
// samples at the same instants as one started earlier.
uint32_t hifiAlignedSteps(const HifiConfig& config);

// Goes to a song frame: its period starts with the next sample rendered.
// The chip keeps its state until the frame is applied; the resampler and
// the DC blocker start afresh.
void seekHifi(HifiEngine& engine, int32_t frame);
// The song frame the next frame period applies. The chip runs ahead of the
// output by a block of steps and the resampler's look-ahead (a few ms).
int32_t hifiNextFrame(const HifiEngine& engine);

// The output's channels: 1 or 2.
int hifiChannels(const HifiConfig& config);

// Output samples that `frames` frame periods last, rounded down.
uint64_t hifiSamplesForFrames(const HifiConfig& config, uint64_t frames);
