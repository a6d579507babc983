// The parametric drum voices behind every sound of the DigiDrum bank.
#include "tools/drum_voices.h"

#include <cmath>

namespace drumsynth {

namespace {

// Frequencies of the six square oscillators of the metallic voices: their
// inharmonic ratios are what makes a hat or cymbal sound like metal.
constexpr float kMetalFreqs[6] = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};

// Keeps phases in 0 to 1, so that they don't lose float precision as they grow.
float wrapCycles(float phase) {
    return phase - std::floor(phase);
}

// Filtered noise with an exponential decay, the click or rattle of many voices.
Signal decayingNoise(float rate, int length, Noise& noise, float tau, Biquad filter) {
    Signal s(length);
    // The filter runs before the decay, so its own ringing fades with the noise. One value is
    // drawn per sample, whatever level the caller mixes in.
    for (int i = 0; i < length; ++i) s[i] = filter.process(noise.next()) * decay(i / rate, tau);
    return s;
}

}  // namespace

Signal toneDrum(const ToneDrum& p, float rate, int length, Noise& noise) {
    Signal s(length);
    float phase = 0.0f;
    float overPhase = 0.0f;
    for (int i = 0; i < length; ++i) {
        const float t = i / rate;
        // For the kick, 180 Hz at the start has fallen to 50 + 130 x 0.368, about 98 Hz, after 18
        // ms.
        const float freq = p.endFreq + (p.startFreq - p.endFreq) * decay(t, p.pitchTau);
        // The overtone's decay is multiplied by the body's on the next statement, so in all it
        // fades as exp(-3t / ampTau), three times as fast as the fundamental.
        const float body = std::sin(2.0f * kPi * phase) +
                           p.overtoneLevel * std::sin(2.0f * kPi * overPhase) * decay(t, p.ampTau * 0.5f);
        s[i] = body * decay(t, p.ampTau);
        // The phase is summed step by step because the frequency keeps changing; computing it as
        // freq x t would bend the pitch wrongly.
        phase = wrapCycles(phase + freq / rate);
        overPhase = wrapCycles(overPhase + freq * p.overtoneRatio / rate);
    }
    // Keeps the cutoff below half the sample rate, the range the filter formulas are meant for.
    const float cutoff = std::fmin(p.clickCutoff, rate * 0.45f);
    mixInto(s, decayingNoise(rate, length, noise, p.clickTau, lowPass(rate, cutoff, 0.7f)), p.clickLevel);
    return s;
}

Signal snareDrum(const SnareDrum& p, float rate, int length, Noise& noise) {
    Signal s(length);
    float phase1 = 0.0f;
    float phase2 = 0.0f;
    for (int i = 0; i < length; ++i) {
        const float t = i / rate;
        // The body modes bend down a little as the head settles.
        const float bend = 1.0f + 0.25f * decay(t, 0.004f);
        s[i] = p.toneLevel * decay(t, p.toneTau) *
               (std::sin(2.0f * kPi * phase1) + 0.6f * std::sin(2.0f * kPi * phase2));
        // The bend starts at 1.25 and settles to 1, so a 185 Hz mode begins near 231 Hz.
        phase1 = wrapCycles(phase1 + p.toneFreq1 * bend / rate);
        phase2 = wrapCycles(phase2 + p.toneFreq2 * bend / rate);
    }
    Signal wires = decayingNoise(rate, length, noise, p.noiseTau, highPass(rate, p.noiseLowCut, 0.7f));
    // At the snare's rate of 9600 the limit is 4320 Hz, so its high cut of 4500 is lowered to
    // that.
    applyFilter(wires, lowPass(rate, std::fmin(p.noiseHighCut, rate * 0.45f), 0.7f));
    mixInto(s, wires, p.noiseLevel);
    return s;
}

Signal metal(const Metal& p, float rate, int length, Noise& noise) {
    Signal s(length);
    // Staggered starting phases keep the six squares from all jumping together at the first
    // sample; being fixed, they give the same result on each run.
    float phases[6] = {0.0f, 0.13f, 0.37f, 0.61f, 0.29f, 0.83f};
    for (int i = 0; i < length; ++i) {
        float tone = 0.0f;
        for (int k = 0; k < 6; ++k) {
            const float freq = kMetalFreqs[k] * p.freqScale;
            tone += bandLimitedSquare(phases[k], freq, rate) / 6.0f;
            phases[k] = wrapCycles(phases[k] + freq / rate);
        }
        s[i] = p.toneLevel * tone + p.noiseLevel * noise.next();
    }
    // Both filters run before the envelope, so their start-up and ringing are shaped by it too.
    applyFilter(s, bandPass(rate, std::fmin(p.bandFreq, rate * 0.42f), p.bandQ));
    applyFilter(s, highPass(rate, p.lowCut, 0.7f));
    for (int i = 0; i < length; ++i) {
        const float t = i / rate;
        // With a riseTime of 0.006 the gain is 0.5 at 3 ms and 1 from 6 ms on; a riseTime of 0
        // must avoid the division.
        const float rise = p.riseTime > 0.0f ? std::fmin(1.0f, t / p.riseTime) : 1.0f;
        // The two weights add up to 1, so attackLevel shifts the balance between fast and slow
        // decay without changing the starting level.
        s[i] *= rise * (p.attackLevel * decay(t, p.attackTau) + (1.0f - p.attackLevel) * decay(t, p.ampTau));
    }
    return s;
}

Signal clap(const Clap& p, float rate, int length, Noise& noise) {
    Signal s(length);
    // The last burst is the tail itself: 4 bursts 8 ms apart start it at 24 ms, and a single burst
    // starts it at 0.
    const float tailStart = p.spacing * static_cast<float>(p.bursts - 1);
    for (int i = 0; i < length; ++i) {
        const float t = i / rate;
        // Each hand hits shortly after the previous; the last one rings on.
        const float sinceBurst = t < tailStart ? std::fmod(t, p.spacing) : t - tailStart;
        const float tau = t < tailStart ? p.burstTau : p.tailTau;
        s[i] = noise.next() * decay(sinceBurst, tau);
    }
    applyFilter(s, bandPass(rate, std::fmin(p.bandFreq, rate * 0.42f), p.bandQ));
    applyFilter(s, highPass(rate, p.bandFreq * 0.5f, 0.7f));
    return s;
}

Signal struck(const Struck& p, float rate, int length, Noise& noise) {
    // The vector starts at zero, which the += below relies on.
    Signal s(length);
    // count must not exceed the four slots of partials.
    for (int k = 0; k < p.count; ++k) {
        const Partial& part = p.partials[k];
        float phase = 0.0f;
        for (int i = 0; i < length; ++i) {
            const float wave =
                part.square ? bandLimitedSquare(phase, part.freq, rate) * 0.7f : std::sin(2.0f * kPi * phase);
            s[i] += part.level * wave * decay(i / rate, part.tau);
            phase = wrapCycles(phase + part.freq / rate);
        }
    }
    const float cutoff = std::fmin(p.noiseCutoff, rate * 0.45f);
    mixInto(s, decayingNoise(rate, length, noise, p.noiseTau, highPass(rate, cutoff, 0.7f)), p.noiseLevel);
    // Comes last so that the band-pass shapes partials and noise together.
    if (p.bandFreq > 0.0f) applyFilter(s, bandPass(rate, std::fmin(p.bandFreq, rate * 0.42f), p.bandQ));
    return s;
}

}  // namespace drumsynth
