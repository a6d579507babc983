// The hi-fi engine as a sample source for the player core (built where the
// hi-fi engine is; sound_source.h chooses it).
#pragma once

#include <cstdint>
#include <memory>

#include "sound/sample_source.h"
#include "sound/sound_settings.h"

// The hi-fi song player at the settings' rate (44100 or 48000 Hz), 16 bits,
// 8192-sample calls. Of the live settings only the voices apply; a song the
// engine refuses fails to start with the reason. A restored state goes on
// as the uninterrupted song within the 16-bit rounding (the resampler is
// started again from a checkpoint of the chip before the sample).
std::unique_ptr<SampleSource> makeHifiSource(const SoundSettings& settings);

// Whether a live setting changes the hi-fi engine's sound (the voices) or
// belongs to the classic engine alone (waveform, volume curve, drum width).
bool hifiSourceApplies(PlayerSetting setting);
