// The hi-fi engine for one song: the YM2149 model driven by the song's
// frames at the chip's step rate, resampled to the output rate with libsoxr
// (high quality), then freed of DC, as float or 16-bit signed mono.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "hifi/frame_driver.h"
#include "hifi/hifi_chip.h"

struct soxr;  // libsoxr's resampler

struct HifiConfig {
    uint32_t clock = kHifiDefaultClock;  // Hz; the chip steps at clock / 8
    HifiFrameRate frameRate;             // 50 frames a second unless the song says otherwise
    uint32_t outputRate = 44100;         // Hz
};

enum class HifiResult : uint8_t {
    Ok = 0,
    BadConfig = 1,        // a rate of 0, a frame shorter than a chip step, a clock out of range
    ResamplerFailed = 2,  // libsoxr refused the conversion
    BadSong = 3,          // frames missing, a negative count, or frames shorter than R0..R13
};

// One song playing: the chip, the frame driver, the resampler and the DC
// blocker's state. Songs loop without end, as in the classic player. An
// effect (timer voice, sync buzzer, the song's own drums) sets driver.hook
// and schedules its writes and samples frame by frame (frame_events.h).
struct HifiEngine {
    HifiConfig config;
    HifiChip chip;
    HifiFrameDriver driver;
    soxr* resampler = nullptr;
    std::vector<float> stepBlock;  // chip output not yet taken by the resampler
    size_t stepBlockRead = 0;
    std::vector<float> floatBlock;  // float output on its way to 16 bits
    double blockerPole = 0.0;
    double blockerInput = 0.0;
    double blockerOutput = 0.0;

    HifiEngine() = default;
    HifiEngine(const HifiEngine&) = delete;
    HifiEngine& operator=(const HifiEngine&) = delete;
    ~HifiEngine();
};

// The song's frames must outlive the engine.
HifiResult createHifiEngine(std::unique_ptr<HifiEngine>& engine, const HifiSong& song,
                            const HifiConfig& config);

// Writes `count` output samples; returns how many were written (count,
// unless libsoxr failed). Float samples lie about -1..1; 16-bit ones are
// those scaled by 32767, rounded and clipped.
int32_t renderHifiFloat(HifiEngine& engine, float* out, int32_t count);
int32_t renderHifi(HifiEngine& engine, int16_t* out, int32_t count);

// Goes to a song frame: its period starts with the next sample rendered.
// The chip keeps its state until the frame is applied; the resampler and
// the DC blocker start afresh.
void seekHifi(HifiEngine& engine, int32_t frame);
// The song frame the next frame period applies. The chip runs ahead of the
// output by a block of steps and the resampler's look-ahead (a few ms).
int32_t hifiNextFrame(const HifiEngine& engine);

// Output samples that `frames` frame periods last, rounded down.
uint64_t hifiSamplesForFrames(const HifiConfig& config, uint64_t frames);
