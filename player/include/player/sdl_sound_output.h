// The player's sound output through SDL2's audio: the default device at the
// core's rate, mono signed 16-bit, SDL converting to what the hardware
// wants. SDL reaches PipeWire, PulseAudio and ALSA; its dummy and disk
// drivers (SDL_AUDIODRIVER) run without a sound card.
#pragma once

#include <memory>

#include "player/sound_output.h"

// bufferSamples: what SDL asks for at a time (a power of two; 512 is 23 ms
// at 22050 Hz).
std::unique_ptr<SoundOutput> makeSdlSoundOutput(int bufferSamples = 512);
