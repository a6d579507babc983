// The 40 sounds of the DigiDrum bank: for each its length, the timer count it
// was voiced for, and how it is made (a recipe, or a quieter copy of another).
#pragma once

#include "tools/drum_synth.h"

struct DrumRecipe {
    const char* name;
    int length;      // bytes in the bank, silent tail included
    int timerCount;  // R12 value the sound was voiced for: 614400 / t bytes a second
    drumsynth::Signal (*make)(float rate, int length, drumsynth::Noise& noise);
    float drive;      // how far past full scale the loudest peak is pushed
    int copyOf;       // -1, or the sample this one is a quieter copy of
    float copyScale;  // the copy's factor about the zero line
};

inline constexpr int kDrumKitSize = 40;

const DrumRecipe& drumRecipe(int number);

// The playback rate, in bytes a second, that a timer count gives.
float drumRate(int timerCount);
