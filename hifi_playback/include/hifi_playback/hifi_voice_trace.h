// One voice of a playing song on its own, for an oscilloscope: the engine's
// chip only ever sums its voices, so the voice is run alone on copies of the
// chip, the frame driver and the effects, from where the engine stands. The
// player, and so its sound, is left untouched.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "hifi/frame_driver.h"
#include "hifi/hifi_chip.h"
#include "hifi_playback/hifi_song_player.h"

// The copies, kept from call to call so that tracing allocates nothing.
struct HifiVoiceTrace {
    HifiChip chip;
    HifiFrameDriver driver;
    std::unique_ptr<HifiSongEffects> effects;
    std::vector<float> output;  // the voice's level, 0.0 to 1.0, step by step

    HifiVoiceTrace();
    ~HifiVoiceTrace();
};

// Runs voice 0..2 alone (as heard: nothing if the listener turned it off)
// for `steps` chip steps into trace.output, frames and effects on their
// steps.
void traceHifiVoice(const HifiSongPlayer& player, int voice, int32_t steps, HifiVoiceTrace& trace);
