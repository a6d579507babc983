// The song player: starts a song record at given settings and output width
// on a chip emulator of its own, renders any number of samples (frames
// applied at the song's rate, counted as a fraction of samples, the song
// looping to its loop frame, timer effects at their exact tick times),
// seeks to a frame, and changes a setting between calls. Its whole playing
// state fits a small snapshot that can be taken and restored at any time.
#pragma once

#include <cstdint>
#include <memory>

#include "emulator/chip_emulator.h"
#include "formats/effect_requests.h"
#include "formats/song_record.h"

// Timer tick times are kept in units of 1/22050 of a timer cycle
// (formats/effect_requests.h), so that every output sample moves them by
// exactly kTimerClock.

// One timer effect slot as it stands after the last frame.
struct EffectSlot {
    EffectKind kind = EffectKind::None;
    int32_t voice = 0;    // 0..2
    uint64_t period = 0;  // timer units between ticks: predivisor x count x 22050
    uint64_t phase = 0;   // units since the last tick, below period
    // The period against one sample (kTimerClock units), so that the runs
    // between ticks need no division: period = whole x kTimerClock + rest
    // when the period is longer than a sample, else kTimerClock = whole x
    // period + rest.
    uint64_t whole = 0;
    uint64_t rest = 0;
    uint32_t ticks = 0;  // ticks since the effect started
    int32_t volume = 0;  // the voice's volume register in this frame (R8 to R10, 5 bits)
    int32_t shape = 0;   // sync buzzer: the envelope shape it restarts with
};

// Where the song stands: frames and effects.
struct PlayerPosition {
    uint32_t nextFrame = 0;   // index of the next frame to apply
    uint32_t lastFrame = 0;   // index of the frame last applied (0 before any)
    uint32_t framePhase = 0;  // samples into the frame period, times the frame rate (below 22050)
    EffectSlot slots[2];
    int32_t ownDrum[3] = {};  // voice plays one of the song's own drums
};

// The whole playing state: chip registers, generator positions, settings
// and the song position. Plain bytes: copying it is a snapshot.
struct PlayerSnapshot {
    RegisterBlock registers;
    uint32_t noisePhase = 0;
    uint32_t noiseStep = 0;
    uint32_t envelopePosition = 0;
    uint32_t envelopeStep = 0;
    int32_t outputWidth = 8;
    int32_t waveformIndex = 0;
    const int32_t* volumeTable = nullptr;
    int32_t drumWidth = 8;
    PlayerPosition position;
};

struct PlayerSettings {
    int waveform = Square;
    int volumeCurve = Logarithm;
    int drumWidth = 8;
    int voiceEnabled[3] = {1, 1, 1};
};

enum class PlayerSetting : int { Waveform, VolumeCurve, DrumWidth, VoiceA, VoiceB, VoiceC };

// The player. The song record must outlive it (its drums are played in place).
struct SongPlayer {
    const SongRecord* song = nullptr;
    std::unique_ptr<ChipEmulator> chip;  // tables and work buffers; made by startSong
    PlayerPosition position;
    int32_t levelStreams[3][kSamplesPerFrame + 4] =
        {};                          // per-chunk scratch for timer voices (+4: fills run over)
    bool restartAfterChunk = false;  // a sync buzzer tick at the chunk's end
};

// Starts song from its beginning: the chip initialised at outputBits (8 or
// 16; its noise table continues the chip's sequence, as a restarted program
// would), the settings applied, the chip tuned to the song's clock. The
// first frame period is rendered from the cleared chip, as the classic
// program does, and frame 0 is applied after it.
void startSong(SongPlayer& player, const SongRecord& song, const PlayerSettings& settings, int outputBits);

// Writes count samples at out (1 or 2 bytes each, at the output width).
void renderSamples(SongPlayer& player, uint8_t* out, int count);

// Applies frame (frames past the end go to frame 0) at once and starts a
// new frame period; timer effects restart with it, sounding drums stop.
void seekFrame(SongPlayer& player, uint32_t frame);

// The frame whose registers sound now (0 before the first is applied).
uint32_t currentFrame(const SongPlayer& player);
// The song's length: frames, and samples of one pass as the export writes.
uint32_t songFrameCount(const SongRecord& song);
int64_t songSampleCount(const SongRecord& song);

// Changes one setting from the next sample on.
void applySetting(SongPlayer& player, PlayerSetting setting, int value);

PlayerSnapshot takeSnapshot(const SongPlayer& player);
void restoreSnapshot(SongPlayer& player, const PlayerSnapshot& snapshot);
