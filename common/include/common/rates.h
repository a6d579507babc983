// The rates and sizes every module shares: output sample rate, frame rate and
// size, and the buffer sizes of playback and export.
#pragma once

inline constexpr int kSampleRate = 22050;
inline constexpr int kFrameRate = 50;
inline constexpr int kSamplesPerFrame = 441;
inline constexpr int kFrameSize = 14;
inline constexpr int kStreamBufferCount = 16;
inline constexpr int kStreamBufferSamples = 8192;
inline constexpr int kExportChunkSamples = 32768;
