// Puts the audio output back as a freshly started program has it, between
// tests that share the program's one streamer, emulator and settings.
#pragma once

// Closes the device if it is open; a closed streamer with no notices due, the
// emulation dialog's choices and the emulator's settings at their defaults,
// every voice on.
void resetAudioState();
