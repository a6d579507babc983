// Sample playback on a hi-fi voice: each sample byte, at its exact step,
// becomes the voice's volume as a player writing the volume register would,
// chosen by the machine's own levels.
#include <algorithm>

#include "chip_generators.h"
#include "hifi/chip_tables.h"
#include "hifi/hifi_chip.h"

namespace {

void finishSample(HifiChip& chip, int voice) {
    HifiSamplePlayer& player = chip.samples[voice];
    player.active = false;
    chip.volume[voice] = player.frameVolume;
}

// Steps until the player's accumulator reaches its next byte.
uint64_t stepsToByte(const HifiSamplePlayer& player) {
    return (player.perByte - player.accumulated + player.gain - 1) / player.gain;
}

}  // namespace

bool hifiStartSample(HifiChip& chip, int voice, const uint8_t* bytes, int32_t length, HifiSampleRate rate) {
    if (voice < 0 || voice >= kHifiVoiceCount || bytes == nullptr || length <= 0 || rate.bytes == 0 ||
        rate.seconds == 0) {
        return false;
    }
    HifiSamplePlayer& player = chip.samples[voice];
    if (!player.active) player.frameVolume = chip.volume[voice];
    player.bytes = bytes;
    player.length = length;
    player.index = 0;
    player.gain = 8ull * rate.bytes;
    player.perByte = static_cast<uint64_t>(rate.seconds) * chip.clock;
    player.accumulated = 0;
    player.active = true;
    chip.volume[voice] = chip.stage.byteVolumes[bytes[0]];
    return true;
}

void hifiStopSample(HifiChip& chip, int voice) {
    if (voice >= 0 && voice < kHifiVoiceCount && chip.samples[voice].active) finishSample(chip, voice);
}

uint32_t stepsToNextSampleByte(const HifiChip& chip, uint32_t limit) {
    uint64_t steps = limit;
    for (const HifiSamplePlayer& player : chip.samples) {
        if (player.active) steps = std::min(steps, stepsToByte(player));
    }
    return static_cast<uint32_t>(steps);
}

// Several bytes can pass in one step when the sample runs faster than the
// chip; the last one passed is the one heard.
void advanceSamples(HifiChip& chip, uint32_t steps) {
    for (int v = 0; v < kHifiVoiceCount; ++v) {
        HifiSamplePlayer& player = chip.samples[v];
        if (!player.active) continue;
        player.accumulated += player.gain * steps;
        const uint64_t passed = player.accumulated / player.perByte;
        player.accumulated %= player.perByte;
        if (passed == 0) continue;
        if (passed >= static_cast<uint64_t>(player.length - player.index)) {
            finishSample(chip, v);
            continue;
        }
        player.index += static_cast<int32_t>(passed);
        chip.volume[v] = chip.stage.byteVolumes[player.bytes[player.index]];
    }
}
