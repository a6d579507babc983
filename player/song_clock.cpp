// Song time against frames, in whole samples and whole frames.
#include "song_clock.h"

int64_t samplesOfFrames(int64_t frames, uint32_t frameRate, int sampleRate) {
    return (frames * sampleRate + frameRate - 1) / frameRate;
}

int64_t playLengthSamples(const SongRecord& song, int repeats, int sampleRate) {
    const int64_t loopPart = song.frameCount - (song.loopFrame < song.frameCount ? song.loopFrame : 0);
    return samplesOfFrames(song.frameCount + static_cast<int64_t>(repeats) * loopPart, song.frameRate,
                           sampleRate);
}

int64_t runFrameAt(int64_t elapsed, uint32_t frameRate, int sampleRate, int lead) {
    return elapsed * frameRate / sampleRate - lead;
}

int64_t runFrameStart(int64_t frame, uint32_t frameRate, int sampleRate, int lead) {
    return samplesOfFrames(frame + lead, frameRate, sampleRate);
}

// Past the end the song goes on from its loop frame, as the player plays it.
uint32_t fileFrameOf(const SongRecord& song, int64_t frame) {
    return static_cast<uint32_t>(frameInSong(frame, song.frameCount, song.loopFrame));
}

int64_t frameInSong(int64_t frame, uint32_t frameCount, uint32_t loopFrame) {
    if (frame < frameCount) return frame;
    const uint32_t loop = loopFrame < frameCount ? loopFrame : 0;
    return loop + (frame - frameCount) % (frameCount - loop);
}
