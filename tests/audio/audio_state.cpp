// Resets the audio output's module-wide state between tests.
#include "tests/audio/audio_state.h"

#include "audio/live_settings.h"
#include "audio/wave_streamer.h"
#include "emulator/chip_emulator.h"

// Closes an open device first, because overwriting the streamer would lose the record that it is
// open, then puts the dialog settings and chip back.
void resetAudioState() {
    if (theStreamer().deviceOpen) closeDevice();
    theStreamer() = WaveStreamer{};
    dialogSettings = EmulationSettings{};
    ChipEmulator& chip = theChip();
    setWaveform(chip, Square);
    setVolumeCurve(chip, Logarithm);
    setDrumWidth(chip, 8);
    for (int voice = 0; voice < 3; ++voice) setVoiceEnabled(chip, voice, 1);
}
