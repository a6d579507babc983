// The wave-out device that makes real sound through SDL's audio subsystem.
// SDL reaches PipeWire, PulseAudio and ALSA; its dummy and disk drivers
// (SDL_AUDIODRIVER) let a machine without sound run it.
#pragma once

#include "platform/wave_out_device.h"

// The program's one SDL device, to hand to selectWaveOutDevice.
WaveOutDevice& sdlWaveOut();
