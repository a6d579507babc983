// The song player's render loop and controls. Chunks end at frame
// boundaries, which come every 22050 / rate samples counted as a fraction,
// and at the end of each call, as the classic render loop cuts them (so a
// YM2 or YM3 song renders byte for byte as there); a drum of the song's own
// also ends a chunk, so that its voice takes its tone back at once.
#include "playback/song_player.h"

#include <algorithm>

#include "emulator/digidrums.h"
#include "emulator/sample_renderer.h"
#include "frame_effects.h"
#include "timer_effects.h"

namespace {

// Samples to the end of the frame period: ceil((22050 - phase) / rate).
int samplesToFrameEnd(const SongPlayer& player) {
    const uint32_t rate = player.song->frameRate;
    return static_cast<int>((kSampleRate - player.position.framePhase + rate - 1) / rate);
}

// A chunk stops where one of the song's own drums ends.
int chunkLength(SongPlayer& player, int wanted) {
    int n = std::min({samplesToFrameEnd(player), wanted, kSamplesPerFrame});
    for (int v = 0; v < 3; ++v) {
        if (player.position.ownDrum[v] == 0) continue;
        const int left = drumSamplesLeft(player.chip->registers.voices[v], n);
        if (left > 0) n = left;
    }
    return n;
}

void applyNextFrame(SongPlayer& player) {
    PlayerPosition& position = player.position;
    if (position.nextFrame >= player.song->frameCount) position.nextFrame = player.song->loopFrame;
    applySongFrame(player, position.nextFrame);
    ++position.nextFrame;
}

void renderChunkAt(SongPlayer& player, uint8_t* out, int n) {
    ChipEmulator& chip = *player.chip;
    prepareTimerEffects(player, n);
    chip.chunkLength = n;
    chip.outputCursor = out;
    renderChunk(chip);
    finishTimerEffects(player);
    for (int v = 0; v < 3; ++v)
        if (chip.registers.voices[v].drumActive == 0) player.position.ownDrum[v] = 0;
}

}  // namespace

void startSong(SongPlayer& player, const SongRecord& song, const PlayerSettings& settings, int outputBits) {
    if (!player.chip) player.chip = std::make_unique<ChipEmulator>();
    ChipEmulator& chip = *player.chip;
    player.song = &song;
    initialise(chip, outputBits);
    setWaveform(chip, settings.waveform);
    setVolumeCurve(chip, settings.volumeCurve);
    setDrumWidth(chip, settings.drumWidth);
    for (int v = 0; v < 3; ++v) setVoiceEnabled(chip, v, settings.voiceEnabled[v]);
    setChipClock(chip, song.clockHz);
    player.position = PlayerPosition{};
    player.restartAfterChunk = false;
}

void renderSamples(SongPlayer& player, uint8_t* out, int count) {
    const int sampleBytes = player.chip->outputWidth / 8;
    const uint32_t rate = player.song->frameRate;
    while (count > 0) {
        const int n = chunkLength(player, count);
        renderChunkAt(player, out, n);
        out += n * sampleBytes;
        count -= n;
        player.position.framePhase += static_cast<uint32_t>(n) * rate;
        // At most one frame a sample: the rate is at most the sample rate.
        if (player.position.framePhase >= static_cast<uint32_t>(kSampleRate)) {
            applyNextFrame(player);
            player.position.framePhase -= kSampleRate;
        }
    }
}

void seekFrame(SongPlayer& player, uint32_t frame) {
    ChipEmulator& chip = *player.chip;
    PlayerPosition& position = player.position;
    for (int v = 0; v < 3; ++v) chip.registers.voices[v].drumActive = 0;
    position = PlayerPosition{};
    position.nextFrame = frame < player.song->frameCount ? frame : 0;
    applyNextFrame(player);
}

uint32_t currentFrame(const SongPlayer& player) {
    return player.position.lastFrame;
}

uint32_t songFrameCount(const SongRecord& song) {
    return song.frameCount;
}

int64_t songSampleCount(const SongRecord& song) {
    const uint64_t units = static_cast<uint64_t>(song.frameCount) * kSampleRate;
    return static_cast<int64_t>((units + song.frameRate - 1) / song.frameRate);
}

void applySetting(SongPlayer& player, PlayerSetting setting, int value) {
    ChipEmulator& chip = *player.chip;
    switch (setting) {
        case PlayerSetting::Waveform:
            setWaveform(chip, value);
            break;
        case PlayerSetting::VolumeCurve:
            setVolumeCurve(chip, value);
            break;
        case PlayerSetting::DrumWidth:
            setDrumWidth(chip, value);
            break;
        case PlayerSetting::VoiceA:
        case PlayerSetting::VoiceB:
        case PlayerSetting::VoiceC:
            setVoiceEnabled(chip, static_cast<int>(setting) - static_cast<int>(PlayerSetting::VoiceA), value);
            break;
    }
}

PlayerSnapshot takeSnapshot(const SongPlayer& player) {
    const ChipEmulator& chip = *player.chip;
    PlayerSnapshot s;
    s.registers = chip.registers;
    s.noisePhase = chip.noisePhase;
    s.noiseStep = chip.noiseStep;
    s.envelopePosition = chip.envelopePosition;
    s.envelopeStep = chip.envelopeStep;
    s.outputWidth = chip.outputWidth;
    s.waveformIndex = chip.waveformIndex;
    s.volumeTable = chip.volumeTable;
    s.drumWidth = chip.drumWidth;
    s.position = player.position;
    return s;
}

// The output width of a snapshot must be the chip's: the conversion table
// is built for one width by initialise.
void restoreSnapshot(SongPlayer& player, const PlayerSnapshot& s) {
    ChipEmulator& chip = *player.chip;
    chip.registers = s.registers;
    chip.noisePhase = s.noisePhase;
    chip.noiseStep = s.noiseStep;
    chip.envelopePosition = s.envelopePosition;
    chip.envelopeStep = s.envelopeStep;
    setWaveform(chip, s.waveformIndex);
    chip.volumeTable = s.volumeTable;
    chip.drumWidth = s.drumWidth;
    player.position = s.position;
}
