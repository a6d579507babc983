// The hi-fi engine's frame driver: applies a song's register frames to the
// hi-fi chip at a frame rate kept exact as a fraction, with the YM2 or YM3
// rules for R10 to R13, and runs the chip between them.
#pragma once

#include <cstdint>

#include "hifi/frame_events.h"
#include "hifi/hifi_chip.h"
#include "common/song_types.h"

enum class HifiFrameRules : uint8_t {
    Ym2,  // R11 alone is the envelope period, always shape 10; R10 bit 7 starts a DigiDrum
    Ym3,  // R11 and R12 are the envelope period; R13 = 0xFF leaves the envelope alone
};

// A song's frames as the driver reads them: frame i is the `stride` bytes at
// frames + i x stride, R0..R13 first (a stride of 16 carries R14 and R15,
// which are ignored). After the last frame the song goes on at `loopFrame`.
struct HifiSong {
    const uint8_t* frames = nullptr;
    int32_t frameCount = 0;
    int32_t stride = 14;
    HifiFrameRules rules = HifiFrameRules::Ym3;
    int32_t loopFrame = 0;
};

// The frames of a classic song image; the image must outlive the driver.
HifiSong hifiSongFromImage(const SongImage& image);

// `frames` frames every `seconds` seconds: 50/1, 60/1, 60000/1001.
struct HifiFrameRate {
    uint32_t frames = 50;
    uint32_t seconds = 1;
};

// Called at the start of every frame, after its registers are applied, so an
// effect can schedule what it does inside the frame (events.frameStart and
// events.frameSteps say where the frame lies).
using HifiFrameHook = void (*)(void* context, int32_t frame, HifiFrameEvents& events);

struct HifiFrameDriver {
    HifiSong song;
    HifiFrameRate rate;
    uint32_t clock = kHifiDefaultClock;
    int32_t nextFrame = 0;     // the song frame the next frame period applies
    uint64_t framesRun = 0;    // frame periods started since the start or the last seek
    uint32_t stepInFrame = 0;  // steps of the current period already run
    bool periodOpen = false;   // false until the first period (after a seek) starts
    HifiFrameEvents events;
    HifiFrameHook hook = nullptr;
    void* hookContext = nullptr;
};

// The driver at the song's first frame, whose period starts at once.
void initFrameDriver(HifiFrameDriver& driver, const HifiSong& song, HifiFrameRate rate, uint32_t clock);

// The first chip step of frame period k: floor(k x seconds x clock / (8 x frames)).
uint64_t hifiFrameStartStep(HifiFrameRate rate, uint32_t clock, uint64_t frame);

// Runs the chip `steps` steps, applying frames and their events on time.
void hifiDriveSteps(HifiFrameDriver& driver, HifiChip& chip, float* out, int32_t steps);

// The next period starts at once with the given song frame (0 if out of
// range); the chip keeps its state until that frame is applied.
void hifiSeekFrame(HifiFrameDriver& driver, int32_t frame);

// Writes one frame's registers by the song's rules.
void applyHifiFrame(HifiChip& chip, HifiFrameRules rules, const uint8_t* registers);
