// WAV export: writes the loaded song as an 8-bit mono 22050 Hz PCM WAV file,
// rendered in chunks of kExportChunkSamples. Standard library only.
#pragma once

#include <cstdint>

#include "emulator/chip_emulator.h"
#include "common/song_types.h"
#include "io/output_file.h"

inline constexpr int kWavHeaderBytes = 44;

// The most samples a WAV file can hold: its RIFF size (data + 36) is 32-bit.
inline constexpr int64_t kMaxWavSamples = 0xFFFFFFFFll - 36;

enum class WavError : int {
    Ok = 0,
    TooLong = 1,      // the song's samples would not fit the header's sizes
    CannotOpen = 2,   // the target cannot be opened for writing
    WriteFailed = 3,  // a write or the close failed; no partial file is left
};

// An open export target: written whole or not at all (a failed export
// leaves no file; a device such as /dev/full is written but never removed).
using WavStream = OutputFile;

// One export in progress, for callers that render chunk by chunk (to show
// progress); renderSongToWav runs the same three steps in one go.
struct WavRender {
    WavStream stream;
    int64_t remaining = 0;
    int keptBits = 8;  // the output width the emulator gets back
    WavError error = WavError::Ok;
};

// Samples of one pass through the song: frames x 441, without overflow.
int64_t wavSampleCount(const SongImage& song);

// The 44-byte header of count 8-bit mono samples (count at most kMaxWavSamples).
void fillWavHeader(uint8_t header[kWavHeaderBytes], uint32_t count, int sampleRate = kSampleRate);

// Creates or truncates path and writes the header. On Ok, stream is open and
// positioned after the header. TooLong creates no file; WriteFailed removes it.
WavError writeWavHeader(const char* path, int64_t count, WavStream& stream);

// Renders count samples at 8 bits into the stream through buffer (at least
// kExportChunkSamples bytes), closes it and initialises the emulator again at
// outputBits, the width playback uses. On a failed write or close the rest is
// skipped, the file removed and the emulator restored all the same.
WavError renderSongToWav(WavStream& stream, int64_t count, uint8_t* buffer, ChipEmulator& chip,
                         const SongImage& song, int outputBits);

// The steps of renderSongToWav: switch to 8 bits; render and append one chunk
// (false once all is written or a write failed); close and restore.
void beginWavRender(WavRender& job, WavStream& stream, int64_t count, ChipEmulator& chip, int outputBits);
bool renderWavChunk(WavRender& job, uint8_t* buffer, ChipEmulator& chip, const SongImage& song);
WavError finishWavRender(WavRender& job, ChipEmulator& chip);

// The user-facing text of a result.
const char* wavErrorText(WavError error);
