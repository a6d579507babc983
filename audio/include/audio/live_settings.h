// Live setting changes: a choice made in the emulation dialog is applied to
// the emulator at once and, during playback, heard at once, because the
// stream restarts from about the point the listener had reached.
#pragma once

#include "emulator/chip_emulator.h"

// How far back a restart moves the song: the sound already queued on the
// device, -(16 x 8192 / 22050) s in single precision.
inline constexpr float kRestartRewind = -5.9443083f;

// The user's choices as the emulation dialog shows them.
extern EmulationSettings dialogSettings;

void changeWaveform(Waveform waveform);
void changeVolumeCurve(VolumeCurve curve);
void changeDrumWidth(int bits);
void toggleVoice(int voice);

// Stops a running stream, moves the song back by the queued duration and
// starts it again; does nothing when no stream runs.
void restartStream();
