// The YM2149 emulator's one state record, its settings and tables, and the
// operations that set it up and change its settings.
#pragma once

#include <cstdint>

#include "common/rates.h"

inline constexpr int kNoiseTableLength = 16384;
inline constexpr int kEnvelopeTableLength = 16 * 4 * 256;
inline constexpr int kConversionTableLength = 768;
inline constexpr int kWorkBufferLength = 1024;
inline constexpr int kWaveformCount = 5;
inline constexpr int kWaveTableLength = 256;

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

// The whole emulator. The program keeps exactly one (theChip()); tests and
// the command line build fresh ones, each starting its random sequence at 1.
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

    // The generators' step bases: the classic 2 MHz constants unless
    // setChipClock retunes the chip for another clock. initialise keeps them.
    float toneStepBase;
    uint32_t noiseStepBase;
    uint32_t envelopeStepBase;

    // Timer effects of the newer song formats, set for one chunk by their
    // player and left null / 0 by everything else. levelStreams[v]: voice
    // v's level for each sample of the chunk, in place of its volume
    // register: 0..255 a fixed level, -1 the envelope's level.
    // envelopeRestarts: sample indices, ascending, before which the envelope
    // restarts with envelopeRestartShape.
    const int32_t* levelStreams[3] = {};
    int32_t envelopeRestartCount = 0;
    int32_t envelopeRestartShape = 0;
    int32_t envelopeRestarts[kWorkBufferLength] = {};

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
    int32_t mixBuffer[kWorkBufferLength] = {};        // the three levels summed, 0..765
    int32_t streamLevels[3][kWorkBufferLength] = {};  // levels from the volume streams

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

// The clock the classic step constants stand for.
inline constexpr uint32_t kClassicChipClock = 2000000;

// Retunes the tone, noise and envelope steps for a chip clocked at clockHz
// (1 to 5 MHz gives steps the renderer handles): each classic step base
// times clockHz / 2,000,000, so 2,000,000 gives exactly the classic values.
void setChipClock(ChipEmulator& chip, uint32_t clockHz);
