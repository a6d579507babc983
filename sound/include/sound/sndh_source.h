// SNDH songs as a sample source for the player core: the song's subtune on
// the emulated Atari ST through the hi-fi engine, sample for sample as
// atari_st::renderSndh gives it (built where atari_st/ is; sound_source.h
// chooses it for SNDH song records).
#pragma once

#include <memory>

#include "sound/sample_source.h"
#include "sound/sound_settings.h"

// At the settings' rate and channels, 8192-sample calls. A restored state
// or a seek gives exactly the samples of the uninterrupted song: the last
// second or so of output is kept to go back to, the machine's chip writes
// are logged so that going back further re-runs only the sound chip and
// resampler from the start, and going forward runs on silently. Of the
// live settings only the voices apply.
std::unique_ptr<SampleSource> makeSndhSource(const SoundSettings& settings);
