// The YM2149 emulator's one state record and the operations that set it up,
// change its settings, render chunks of PCM and walk a song's frames.
#pragma once

#include <cstdint>

#include "loader/song_types.h"

// Output and timing constants shared by every module.
inline constexpr int kSampleRate = 22050;
inline constexpr int kFrameRate = 50;
inline constexpr int kSamplesPerFrame = 441;
inline constexpr int kFrameSize = 14;
inline constexpr int kStreamBufferCount = 16;
inline constexpr int kStreamBufferSamples = 8192;
inline constexpr int kExportChunkSamples = 32768;

inline constexpr int kNoiseTableLength = 16384;
inline constexpr int kEnvelopeTableLength = 16 * 4 * 256;
inline constexpr int kConversionTableLength = 768;
inline constexpr int kWorkBufferLength = 1024;
inline constexpr int kWaveformCount = 5;
inline constexpr int kWaveTableLength = 256;
inline constexpr float kToneStepBase = 24159191040.0f;  // 45 x 2^29

inline constexpr int kDigiDrumCount = 40;
inline constexpr int kDigiDrumTimerClock = 614400;

enum Waveform : int { Square = 0, Sinus = 1, Triangular = 2, Scie = 3, InverseScie = 4 };
enum VolumeCurve : int { Logarithm = 0, Logarithm2 = 1, Linear = 2 };

// The user's emulation choices; the defaults are the chip's original sound.
struct EmulationSettings {
    int waveform = Square;
    int volumeCurve = Logarithm;
    int drumWidth = 8;
    int voiceEnabled[3] = {1, 1, 1};
};

// One voice's registers, tone generator and DigiDrum playback.
struct VoiceState {
    int32_t periodLow = 0;
    int32_t periodHigh = 0;
    int32_t volume = 0;
    uint32_t phase = 0;
    int32_t enabled = 0;
    int32_t drumActive = 0;
    const uint8_t* drumSample = nullptr;
    uint32_t drumPosition = 0;
    int32_t drumLength = 0;
    uint32_t drumStep = 0;
};

// The register block that initialise clears as a whole.
struct RegisterBlock {
    VoiceState voices[3];
    int32_t noisePeriod = 0;
    int32_t mixer = 0;
    int32_t envelopePeriodLow = 0;
    int32_t envelopePeriodHigh = 0;
    int32_t envelopeShape = 0;
};

// The whole emulator. The program keeps exactly one (theChip()); tests may
// build fresh ones, each starting its random sequence at 1.
struct ChipEmulator {
    RegisterBlock registers;

    // Song position: byte offset of the next frame to apply (frame interpreter).
    int32_t songPosition = 0;

    // Rendering state.
    int32_t outputWidth = 8;
    uint8_t* outputCursor = nullptr;
    int32_t chunkLength = 0;
    int32_t frameSampleCount = 0;
    uint32_t noisePhase = 0;
    uint32_t noiseStep = 0;
    uint32_t envelopePosition = 0;
    uint32_t envelopeStep = 0;

    // Settings as the emulator holds them.
    int32_t waveformIndex = Square;
    const int32_t* waveTable = nullptr;
    const int32_t* volumeTable = nullptr;  // set to the Logarithm table at construction
    int32_t drumWidth = 8;

    uint32_t randomState = 1;

    // Tables built by initialise.
    int32_t waveTables[kWaveformCount][kWaveTableLength] = {};
    int32_t noiseTable[kNoiseTableLength] = {};
    int32_t envelopeTable[kEnvelopeTableLength] = {};
    union {
        uint8_t as8[kConversionTableLength];
        int16_t as16[kConversionTableLength];
    } conversionTable = {};

    // Work buffers for one chunk.
    int32_t voiceBuffers[3][kWorkBufferLength] = {};
    int32_t envelopeBuffer[kWorkBufferLength] = {};
    int32_t noiseBuffer[kWorkBufferLength] = {};
    int32_t mixBuffer[kWorkBufferLength] = {};  // the three levels summed, 0..765

    ChipEmulator();
};

// The program's one emulator, in static storage.
ChipEmulator& theChip();

// Constant tables.
extern const int32_t kVolumeTables[3][16];
extern const uint8_t kEnvelopeShapes[16][4][2];  // [shape][phase][start, end], levels 0 or 1

// Set-up and settings.
void initialise(ChipEmulator& chip, int width);
void setWaveform(ChipEmulator& chip, int index);
void setVolumeCurve(ChipEmulator& chip, int curve);
void setDrumWidth(ChipEmulator& chip, int bits);
void setVoiceEnabled(ChipEmulator& chip, int voice, int on);

// Sample renderer: renders chip.chunkLength samples at chip.outputCursor.
// renderChunk mixes the three voices in one pass; renderChunkPerMode is the
// same chunk with one loop per voice mode, the reference it must match.
void renderChunk(ChipEmulator& chip);
void renderChunkPerMode(ChipEmulator& chip);
void renderVoice(ChipEmulator& chip, int voice, int32_t* buffer);
void mixTo8Bit(ChipEmulator& chip, uint8_t* out);
void mixTo16Bit(ChipEmulator& chip, uint8_t* out);
uint32_t toneStep(int period);

// DigiDrum bank and player.
struct DigiDrumSample {
    const uint8_t* bytes;
    int32_t length;
};
inline constexpr int32_t kDigiDrumBankBytes = 24757;
extern const uint8_t kDigiDrumNibbleLevel[16];
DigiDrumSample digiDrumSample(int number);
uint32_t digiDrumStep(int timerCount);
void startDigiDrum(VoiceState& voice, int sampleNumber, int timerCount);
void renderDigiDrum(const ChipEmulator& chip, VoiceState& voice, int32_t* buffer);

// Frame interpreter and song position.
void render(ChipEmulator& chip, const SongImage& song, uint8_t* out, int count);
void applyFrame(ChipEmulator& chip, const SongImage& song);
float positionSeconds(const ChipEmulator& chip);
int32_t frameCount(const SongImage& song);
void seekSeconds(ChipEmulator& chip, const SongImage& song, float seconds);
