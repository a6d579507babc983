// Shapes each synthesised drum into bank bytes and lays the bank out.
#include "tools/bank_builder.h"

#include <algorithm>
#include <cmath>

using drumsynth::Signal;

namespace {

// A short raised-cosine fade so that no sound stops with a click before its tail.
void fadeOut(Signal& s) {
    const int fade = std::max<int>(4, static_cast<int>(s.size()) / 6);
    const int start = static_cast<int>(s.size()) - fade;
    for (int i = 0; i < fade; ++i) {
        s[start + i] *= 0.5f * (1.0f + std::cos(drumsynth::kPi * (i + 1) / fade));
    }
}

// Gain that pushes the loudest peak drive times past full scale; where the
// weaker polarity would stay short of it, more gain (up to a limit) so that
// both extremes clip, as the sounds of the bank do.
float clippingGain(const Signal& s, float drive) {
    float positive = 1e-6f;
    float negative = 1e-6f;
    for (float x : s) {
        positive = std::max(positive, x);
        negative = std::max(negative, -x);
    }
    const float loudest = std::max(positive, negative);
    const float weaker = std::min(positive, negative);
    const float gain = drive / loudest;
    const float bothClip = 1.05f / weaker;
    return std::min(std::max(gain, bothClip), 2.0f * gain);
}

uint8_t quantise(float x) {
    const long b = std::lround(128.0f + 128.0f * x);
    return static_cast<uint8_t>(std::clamp(b, 0L, 255L));
}

}  // namespace

std::vector<uint8_t> renderDrum(const DrumRecipe& recipe, uint32_t seed) {
    drumsynth::Noise noise{seed};
    const int body = recipe.length - kSilentTail;
    Signal s = recipe.make(drumRate(recipe.timerCount), body, noise);
    fadeOut(s);
    const float gain = clippingGain(s, recipe.drive);
    std::vector<uint8_t> bytes(recipe.length, 128);
    for (int i = 0; i < body; ++i) bytes[i] = quantise(std::clamp(s[i] * gain, -1.0f, 1.0f));
    return bytes;
}

uint8_t scaleAboutZeroLine(uint8_t byte, float scale) {
    return static_cast<uint8_t>(128 + std::lround(scale * (static_cast<int>(byte) - 128)));
}

std::vector<uint8_t> buildDigiDrumBank() {
    std::vector<std::vector<uint8_t>> sounds(kDrumKitSize);
    for (int n = 0; n < kDrumKitSize; ++n) {
        const DrumRecipe& recipe = drumRecipe(n);
        if (recipe.copyOf < 0) {
            sounds[n] = renderDrum(recipe, 0x9E3779B9u * static_cast<uint32_t>(n + 1));
            continue;
        }
        // Copies always follow their source, so its bytes are ready.
        for (uint8_t b : sounds[recipe.copyOf]) sounds[n].push_back(scaleAboutZeroLine(b, recipe.copyScale));
    }
    std::vector<uint8_t> bank;
    for (const auto& sound : sounds) bank.insert(bank.end(), sound.begin(), sound.end());
    return bank;
}
