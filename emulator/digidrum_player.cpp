// Plays DigiDrum samples of the built-in bank on a voice: starting one at the
// rate a song's timer count gives, and rendering a voice while one sounds.
#include "emulator/digidrums.h"
#include "phase_walk.h"

const uint8_t kDigiDrumNibbleLevel[16] = {0, 7, 9, 10, 11, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15};

namespace {

// The read position ends up past every sample after one output sample.
constexpr uint32_t kTimerCountZeroStep = 0x80000000u;

// How many of the chunk's samples still read the sample: reading stops at
// the first position at or past the end, and the position stays there.
int samplesBeforeEnd(const VoiceState& voice, uint32_t end, int limit) {
    if (voice.drumPosition >= end) return 0;
    if (voice.drumStep == 0) return limit;
    // Below 2^32: the distance is under 2^29 and the step at most 2^31.
    const uint32_t left = (end - voice.drumPosition + voice.drumStep - 1) / voice.drumStep;
    return left < static_cast<uint32_t>(limit) ? static_cast<int>(left) : limit;
}

void playAt8Bits(VoiceState& voice, int count, int32_t* __restrict buffer) {
    const uint8_t* bytes = voice.drumSample;
    voice.drumPosition = walkPhase(buffer, count, voice.drumPosition, voice.drumStep,
                                   [bytes](uint32_t position) { return bytes[position >> 16]; });
}

// Each byte's high nibble picks a chip level, heard through the Logarithm
// table whatever curve the user selected.
void playAt4Bits(VoiceState& voice, int count, int32_t* __restrict buffer) {
    const int32_t* volume = kVolumeTables[Logarithm];
    const uint8_t* bytes = voice.drumSample;
    voice.drumPosition =
        walkPhase(buffer, count, voice.drumPosition, voice.drumStep, [volume, bytes](uint32_t position) {
            return volume[kDigiDrumNibbleLevel[bytes[position >> 16] >> 4]] >> 8;
        });
}

}  // namespace

// Single-precision quotient, then a double scaling rounded back to float,
// truncated. A timer count of 0 would divide to infinity; converting that to
// an integer is undefined, so its step is given directly.
uint32_t digiDrumStep(int timerCount) {
    if (timerCount == 0) {
        return kTimerCountZeroStep;
    }
    const float perSecond = static_cast<float>(kDigiDrumTimerClock) / static_cast<float>(timerCount);
    const float step = static_cast<float>(static_cast<double>(perSecond) * 65536.0 / 22050.0);
    return static_cast<uint32_t>(static_cast<int32_t>(step));
}

// Numbers outside the bank start nothing and leave the voice as it was.
void startDigiDrum(VoiceState& voice, int sampleNumber, int timerCount) {
    if (sampleNumber < 0 || sampleNumber >= kDigiDrumCount) {
        return;
    }
    const DigiDrumSample sample = digiDrumSample(sampleNumber);
    startDrumSample(voice, sample.bytes, sample.length, digiDrumStep(timerCount));
}

void startDrumSample(VoiceState& voice, const uint8_t* bytes, int32_t length, uint32_t step) {
    voice.drumStep = step;
    voice.drumSample = bytes;
    voice.drumLength = length;
    voice.drumPosition = 0;
    voice.drumActive = 1;
}

int drumSamplesLeft(const VoiceState& voice, int limit) {
    if (voice.drumActive == 0) return 0;
    return samplesBeforeEnd(voice, static_cast<uint32_t>(voice.drumLength) * 65536u, limit);
}

void renderDigiDrum(const ChipEmulator& chip, VoiceState& voice, int32_t* buffer) {
    const int n = chip.chunkLength;
    // A switched-off voice is silent and its sample pauses where it stands.
    if (voice.enabled == 0) {
        for (int i = 0; i < n; ++i) buffer[i] = 0;
        return;
    }
    const uint32_t end = static_cast<uint32_t>(voice.drumLength) * 65536u;
    const int sounding = samplesBeforeEnd(voice, end, n);
    if (chip.drumWidth == 8) {
        playAt8Bits(voice, sounding, buffer);
    } else {
        playAt4Bits(voice, sounding, buffer);
    }
    // Past its end the sample gives 0 for the rest of the chunk; the voice
    // returns to its tone path from the next chunk on.
    for (int i = sounding; i < n; ++i) buffer[i] = 0;
    if (voice.drumPosition >= end) {
        voice.drumActive = 0;
    }
}
