// Recipes of the DigiDrum bank, in sample-number order. Each sound is voiced
// for its own playback rate, so that its length covers a natural decay.
#include "tools/drum_kit.h"

#include "tools/drum_voices.h"

using namespace drumsynth;

namespace {

// A recipe whose bytes are a scaled copy of an earlier sample.
constexpr DrumRecipe quieterCopy(const char* name, int length, int timerCount, int source, float scale) {
    // The null make and the copyOf index go together: a copy has no voice of its own, and its
    // drive of 0 is only a filler. source is a position in kRecipes, so inserting or moving a
    // recipe means renumbering the copies that refer to it. Each copy in the table repeats its
    // source's length and timer count.
    return {name, length, timerCount, nullptr, 0.0f, source, scale};
}

// The lambda captures nothing, so it converts to the plain function pointer DrumRecipe::make. The
// arguments fill ToneDrum by position: the kick's 180, 50, 0.018f, 0.05f mean a fall from 180
// towards 50 Hz with a pitch constant of 18 ms and an amplitude constant of 50 ms.
#define TONE(...) [](float r, int n, Noise& z) { return toneDrum({__VA_ARGS__}, r, n, z); }
// Since the fields are filled by position and are all floats, two swapped arguments still compile
// and only change the sound. Fields left off the end would become 0.
#define SNARE(...) [](float r, int n, Noise& z) { return snareDrum({__VA_ARGS__}, r, n, z); }
// Whole numbers such as 7000 are accepted for float fields because they are constants that a float
// holds exactly; a variable int would be rejected as a narrowing conversion. The last argument is
// the fade-in time, and 0 means none.
#define METAL(...) [](float r, int n, Noise& z) { return metal({__VA_ARGS__}, r, n, z); }
// The first argument is the int burst count, the rest are floats. The hand clap's 4 bursts at
// 0.008 s put the start of the tail at 24 ms; its 451 bytes at 614400 / 72, about 8533 a second,
// last about 53 ms, so some 29 ms remain for the tail.
#define CLAP(...) [](float r, int n, Noise& z) { return clap({__VA_ARGS__}, r, n, z); }
// Commas inside the nested braces split the macro's arguments, but __VA_ARGS__ puts them back
// together unchanged. The count after the partials has to be given by hand and agree with the
// list: a smaller one silences the last partials, and Struck has room for four.
#define STRUCK(...) [](float r, int n, Noise& z) { return struck({__VA_ARGS__}, r, n, z); }

// A ride is a cymbal wash with a bell-like ping of a few inharmonic partials on top.
Signal rideCymbal(float rate, int length, Noise& noise) {
    // The wash draws its noise before the ping does, from the same generator, so swapping the two
    // calls would change the bytes of the sound.
    Signal s = metal({1.0f, 1.0f, 0.35f, 4000, 1.2f, 2000, 0.008f, 0.5f, 0.25f, 0}, rate, length, noise);
    // The noise level is 0, so only the three sines are heard, yet struck still draws one noise
    // value per sample and moves the generator on. The band frequency of 0 skips the band-pass.
    const Struck ping = {{{3150, 1.0f, 0.12f, false}, {4340, 0.6f, 0.09f, false}, {2280, 0.5f, 0.15f, false}},
                         3,
                         0.0f,
                         0.001f,
                         2000,
                         0,
                         0};
    // The wash already has its filters and envelope, so the ping is added unfiltered, at 0.12 of
    // its level.
    mixInto(s, struck(ping, rate, length, noise), 0.12f);
    return s;
}

// Field orders: TONE start, end, pitchTau, ampTau, overtoneRatio, overtoneLevel,
// clickLevel, clickTau, clickCutoff. SNARE tone1, tone2, toneTau, toneLevel,
// noiseTau, noiseLevel, lowCut, highCut. METAL freqScale, toneLevel, noiseLevel,
// bandFreq, bandQ, lowCut, attackTau, attackLevel, ampTau, riseTime. CLAP bursts,
// spacing, burstTau, tailTau, bandFreq, bandQ. STRUCK partials {freq, level, tau,
// square}, count, noiseLevel, noiseTau, noiseCutoff, bandFreq, bandQ.
const DrumRecipe kRecipes[kDrumKitSize] = {
    {"kick", 631, 96, TONE(180, 50, 0.018f, 0.05f, 2.0f, 0.15f, 0.5f, 0.003f, 2500), 1.6f, -1, 0},
    quieterCopy("kick (soft)", 631, 96, 0, 0.31f),
    {"snare", 490, 64, SNARE(185, 330, 0.03f, 0.8f, 0.025f, 1.0f, 1200, 4500), 1.5f, -1, 0},
    quieterCopy("snare (soft)", 490, 64, 2, 0.31f),
    {"deep kick", 699, 96, TONE(140, 42, 0.025f, 0.065f, 2.0f, 0.1f, 0.3f, 0.002f, 1500), 1.8f, -1, 0},
    {"bright snare", 505, 56, SNARE(220, 390, 0.02f, 0.6f, 0.028f, 1.2f, 2000, 5200), 1.5f, -1, 0},
    {"low tom", 727, 120, TONE(130, 82, 0.04f, 0.07f, 1.6f, 0.25f, 0.25f, 0.004f, 1500), 1.4f, -1, 0},
    {"mid tom", 480, 110, TONE(180, 118, 0.035f, 0.045f, 1.6f, 0.25f, 0.25f, 0.004f, 1800), 1.4f, -1, 0},
    {"open hi-hat", 2108, 40, METAL(1.6f, 1.0f, 0.5f, 7000, 1.0f, 5000, 0.01f, 0.3f, 0.06f, 0), 1.5f, -1, 0},
    {"crash cymbal", 4231, 48, METAL(1.3f, 0.8f, 1.0f, 5000, 0.6f, 2500, 0.02f, 0.4f, 0.15f, 0), 1.5f, -1, 0},
    {"high tom", 378, 100, TONE(240, 165, 0.03f, 0.035f, 1.6f, 0.25f, 0.25f, 0.003f, 2000), 1.4f, -1, 0},
    {"ride cymbal", 1527, 56, rideCymbal, 1.4f, -1, 0},
    {"closed hi-hat", 258, 48, METAL(1.5f, 0.8f, 0.6f, 6000, 0.9f, 4500, 0.004f, 0.6f, 0.012f, 0), 1.5f, -1,
     0},
    quieterCopy("closed hi-hat (soft)", 258, 48, 12, 0.5f),
    {"hand clap", 451, 72, CLAP(4, 0.008f, 0.002f, 0.022f, 1200, 1.2f), 1.5f, -1, 0},
    {"splash cymbal", 1795, 44, METAL(1.8f, 0.9f, 0.8f, 5500, 0.8f, 3000, 0.01f, 0.4f, 0.07f, 0), 1.5f, -1,
     0},
    {"rim shot", 271, 48,
     STRUCK({{1700, 1.0f, 0.006f, false}, {470, 0.6f, 0.008f, false}, {3100, 0.4f, 0.003f, false}}, 3, 0.6f,
            0.002f, 2000, 0, 0),
     1.5f, -1, 0},
    {"cowbell", 633, 64,
     STRUCK({{540, 1.0f, 0.05f, true}, {800, 1.0f, 0.05f, true}}, 2, 0.1f, 0.002f, 3000, 900, 1.2f), 1.4f, -1,
     0},
    {"tambourine", 1379, 40, METAL(2.2f, 0.7f, 0.6f, 6500, 1.2f, 4000, 0.006f, 0.5f, 0.04f, 0.002f), 1.5f, -1,
     0},
    {"claves", 147, 48, STRUCK({{2480, 1.0f, 0.015f, false}}, 1, 0.1f, 0.001f, 2000, 0, 0), 1.4f, -1, 0},
    {"pedal hi-hat", 139, 40, METAL(1.5f, 0.8f, 0.6f, 6500, 1.0f, 5000, 0.002f, 0.5f, 0.006f, 0), 1.5f, -1,
     0},
    {"stick click", 85, 40,
     STRUCK({{3000, 0.6f, 0.002f, false}, {1300, 0.5f, 0.003f, false}}, 2, 1.0f, 0.0015f, 2500, 0, 0), 1.5f,
     -1, 0},
    {"wood block", 150, 56,
     STRUCK({{1050, 1.0f, 0.01f, false}, {2900, 0.3f, 0.004f, false}}, 2, 0.3f, 0.001f, 2000, 0, 0), 1.4f, -1,
     0},
    {"synth tom", 507, 80, TONE(520, 110, 0.02f, 0.04f, 1.0f, 0.0f, 0.15f, 0.002f, 3000), 1.5f, -1, 0},
    {"shaker", 230, 44, METAL(2.0f, 0.2f, 1.0f, 6000, 1.0f, 4000, 0.004f, 0.0f, 0.006f, 0.006f), 1.5f, -1, 0},
    {"tick", 120, 48, STRUCK({{4000, 0.8f, 0.002f, false}}, 1, 0.8f, 0.001f, 4000, 0, 0), 1.5f, -1, 0},
    {"side stick", 271, 56,
     STRUCK({{1400, 1.0f, 0.006f, false}, {560, 0.7f, 0.01f, false}, {2650, 0.4f, 0.004f, false}}, 3, 0.7f,
            0.0015f, 1500, 0, 0),
     1.5f, -1, 0},
    {"short snare", 293, 64, SNARE(200, 350, 0.015f, 0.7f, 0.016f, 1.1f, 1500, 4500), 1.5f, -1, 0},
    {"electro kick", 391, 77, TONE(300, 60, 0.008f, 0.03f, 2.0f, 0.1f, 0.4f, 0.0015f, 3000), 2.0f, -1, 0},
    quieterCopy("electro kick (medium)", 391, 77, 28, 0.62f),
    quieterCopy("electro kick (soft)", 391, 77, 28, 0.40f),
    {"electro snare", 407, 56, SNARE(240, 480, 0.012f, 0.9f, 0.022f, 1.0f, 900, 5000), 1.5f, -1, 0},
    quieterCopy("electro snare (medium)", 407, 56, 31, 0.62f),
    quieterCopy("electro snare (soft)", 407, 56, 31, 0.32f),
    {"high conga", 317, 80, TONE(420, 380, 0.01f, 0.035f, 1.5f, 0.2f, 0.35f, 0.0015f, 3000), 1.4f, -1, 0},
    {"low conga", 407, 88, TONE(300, 265, 0.01f, 0.045f, 1.5f, 0.2f, 0.35f, 0.0015f, 3000), 1.4f, -1, 0},
    {"bongo", 311, 72, TONE(560, 500, 0.006f, 0.025f, 1.6f, 0.25f, 0.4f, 0.001f, 3500), 1.4f, -1, 0},
    {"agogo", 459, 56,
     STRUCK({{1320, 1.0f, 0.05f, false}, {2600, 0.4f, 0.03f, false}, {3750, 0.2f, 0.02f, false}}, 3, 0.1f,
            0.001f, 3000, 0, 0),
     1.4f, -1, 0},
    {"timbale", 329, 64,
     STRUCK({{420, 1.0f, 0.03f, false}, {1130, 0.5f, 0.02f, false}, {2560, 0.3f, 0.015f, false}}, 3, 0.5f,
            0.002f, 2000, 0, 0),
     1.4f, -1, 0},
    {"boom kick", 656, 120, TONE(110, 45, 0.04f, 0.09f, 2.0f, 0.05f, 0.15f, 0.002f, 1200), 1.5f, -1, 0},
};

}  // namespace

// number indexes the table directly and isn't checked, so it must lie in 0 to kDrumKitSize - 1.
// The reference is to a constant table and stays valid for the whole run.
const DrumRecipe& drumRecipe(int number) {
    return kRecipes[number];
}

// A larger count means slower playback: 96 gives 6400 bytes a second, so the kick's 631 bytes last
// about 99 ms, while 40 gives 15360. timerCount must not be 0.
float drumRate(int timerCount) {
    return 614400.0f / static_cast<float>(timerCount);
}
