// Song time against frames: how long a song plays with its repeats, which
// frame sounds at a moment, and which frame of the file a moment counted
// over the repeats is. Frame f of a run sounds from sample ceil((f + lead)
// x rate / frame rate) on, lead being the frame periods the engine plays
// before frame 0 (the classic engine's first is the cleared chip's).
#pragma once

#include <cstdint>

#include "formats/song_record.h"

// Samples of a number of frames, rounded up to the last boundary.
int64_t samplesOfFrames(int64_t frames, uint32_t frameRate, int sampleRate);

// What a song plays: its frames once, then its loop part `repeats` times.
int64_t playLengthSamples(const SongRecord& song, int repeats, int sampleRate);

// The frame (counted over the repeats) sounding at song time elapsed; -1
// in the first frame period.
int64_t runFrameAt(int64_t elapsed, uint32_t frameRate, int sampleRate, int lead);

// The song time at which a frame (counted over the repeats) starts to sound.
int64_t runFrameStart(int64_t frame, uint32_t frameRate, int sampleRate, int lead);

// The file's frame that a frame counted over the repeats is.
uint32_t fileFrameOf(const SongRecord& song, int64_t frame);
// The same for a song of frameCount frames looping to loopFrame.
int64_t frameInSong(int64_t frame, uint32_t frameCount, uint32_t loopFrame);
