// The hi-fi engine as a sample source for the player core (its own library,
// player_hifi, where the hi-fi engine is built).
#pragma once

#include <cstdint>
#include <memory>

#include "player/sample_source.h"

// The hi-fi song player at an output rate (44100 or 48000 Hz), 16 bits,
// 8192-sample calls. Of the live settings only the voices apply; a song the
// engine refuses fails to start with the reason. A restored state goes on
// as the uninterrupted song within the 16-bit rounding (the resampler is
// started again from a checkpoint of the chip before the sample).
std::unique_ptr<SampleSource> makeHifiSource(uint32_t outputRate = 44100);

// Whether a live setting changes the hi-fi engine's sound (the voices) or
// belongs to the classic engine alone (waveform, volume curve, drum width).
bool hifiSourceApplies(PlayerSetting setting);
