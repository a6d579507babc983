// The four setting changes of the emulation dialog and the stream restart
// that makes a change heard without the delay of the queued sound.
#include "audio/live_settings.h"

#include "audio/wave_streamer.h"
#include "emulator/frame_interpreter.h"
#include "loader/song_image.h"

EmulationSettings dialogSettings;

void restartStream() {
    if (!theStreamer().streaming) return;
    stopStreaming();
    // The renderer is ahead of the listener by what is queued.
    float t = positionSeconds(theChip()) + kRestartRewind;
    seekSeconds(theChip(), theSong(), t);
    startStreaming();
}

void changeWaveform(Waveform waveform) {
    if (waveform == dialogSettings.waveform) return;
    setWaveform(theChip(), waveform);
    restartStream();
    dialogSettings.waveform = waveform;
}

void changeVolumeCurve(VolumeCurve curve) {
    if (curve == dialogSettings.volumeCurve) return;
    setVolumeCurve(theChip(), curve);
    restartStream();
    dialogSettings.volumeCurve = curve;
}

void changeDrumWidth(int bits) {
    if (bits == dialogSettings.drumWidth) return;
    setDrumWidth(theChip(), bits);
    restartStream();
    dialogSettings.drumWidth = bits;
}

// Every call flips the voice; there is nothing to compare.
void toggleVoice(int voice) {
    if (voice < 0 || voice > 2) return;
    int on = dialogSettings.voiceEnabled[voice] ? 0 : 1;
    dialogSettings.voiceEnabled[voice] = on;
    setVoiceEnabled(theChip(), voice, on);
    restartStream();
}
