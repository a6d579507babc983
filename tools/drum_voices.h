// Parametric drum voices: each turns a handful of parameters into a float
// signal of a given length at a given sample rate, roughly within -1..1.
#pragma once

#include "tools/drum_synth.h"

namespace drumsynth {

// Kicks, toms, congas: a sine whose pitch falls from startFreq towards endFreq,
// with an overtone and a filtered noise click at the attack.
struct ToneDrum {
    float startFreq, endFreq, pitchTau;
    float ampTau;
    float overtoneRatio, overtoneLevel;
    float clickLevel, clickTau, clickCutoff;
};
Signal toneDrum(const ToneDrum& p, float rate, int length, Noise& noise);

// Snares: two damped body modes and a band of noise (the snare wires).
struct SnareDrum {
    float toneFreq1, toneFreq2, toneTau, toneLevel;
    float noiseTau, noiseLevel, noiseLowCut, noiseHighCut;
};
Signal snareDrum(const SnareDrum& p, float rate, int length, Noise& noise);

// Hats, cymbals, tambourines, shakers: six detuned square oscillators and
// noise through a band-pass and a high-pass, with a fast and a slow decay.
struct Metal {
    float freqScale;
    float toneLevel, noiseLevel;
    float bandFreq, bandQ, lowCut;
    float attackTau, attackLevel, ampTau;
    float riseTime;  // linear fade-in, for shaken sounds
};
Signal metal(const Metal& p, float rate, int length, Noise& noise);

// Hand claps: a few quick bursts of band-passed noise, then a short tail.
struct Clap {
    int bursts;
    float spacing, burstTau, tailTau, bandFreq, bandQ;
};
Signal clap(const Clap& p, float rate, int length, Noise& noise);

// Struck wood and metal (cowbell, claves, rim, blocks): up to four decaying
// partials, sine or square, plus a noise transient, through an optional band-pass.
struct Partial {
    float freq, level, tau;
    bool square;
};
struct Struck {
    Partial partials[4];
    int count;
    float noiseLevel, noiseTau, noiseCutoff;
    float bandFreq, bandQ;  // bandFreq 0 = no band-pass
};
Signal struck(const Struck& p, float rate, int length, Noise& noise);

}  // namespace drumsynth
