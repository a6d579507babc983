// The samples between the engine and the sound output: a ring of what is
// rendered but not yet taken, marks saying which song and moment each piece
// is, and the events waiting for their sample to be heard. The output's
// thread takes samples; the engine writes and cuts; fronts read. One mutex,
// held only for copies; the voices heard also go out without it. Every
// position and count is of frames (one sample of each channel, interleaved
// in the ring), so that a cut never parts left from right.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "player/player_types.h"
#include "voice_feed.h"

struct HeardMark {
    int64_t stream = 0;  // the piece's first sample
    std::shared_ptr<const SongInfo> song;
    int64_t elapsed = 0;  // song time at that sample
    VoiceLevels levels;
    uint64_t serial = 0;  // counts the pieces pushed, cuts or not
};

// What the output has reached, with the mark in force there.
struct HeardPoint {
    int64_t consumed = 0;
    int64_t written = 0;
    bool paused = false;
    bool ended = false;
    bool hasMark = false;
    HeardMark mark;
    uint64_t underruns = 0;
    int64_t held = 0;  // samples pulled since the output last took one of the run
};

class HeardStream {
public:
    // silence: the sample the source gives for silence, which the gain
    // keeps where it is and which is held before the first frame.
    explicit HeardStream(int capacity, int channels = 1, int16_t silence = -32768);

    // The output's side: count frames, the held last frame while paused
    // or when nothing is rendered.
    void pull(int16_t* out, int count);
    // The same, first waiting up to most for count frames while an engine
    // renders and the stream is neither paused nor ended.
    void pullRendered(int16_t* out, int count, std::chrono::milliseconds most);

    // The engine's side.
    int64_t depth() const;
    void push(const int16_t* samples, int count, HeardMark mark);
    void addEvent(PlayerEvent event);  // stamped at the end of what is written
    // Drops what is written past the output's position plus margin (no
    // margin while paused) and the marks there, all but the one in force
    // at the output; returns the cut.
    int64_t cut(int margin);
    // Drops the events after a sample, and with it those at it.
    void dropEvents(int64_t from, bool withThoseAt);
    void setEnded(bool ended);
    // Whether an engine thread runs to render what a waiting pull needs;
    // a stopping one lets every wait go.
    void setRendering(bool rendering);
    int64_t consumed() const;

    // The fronts' side.
    void setPaused(bool paused);
    void togglePaused();
    bool paused() const;
    void setGain(double decibels);
    HeardPoint point() const;
    std::vector<PlayerEvent> takeEvents();
    // The last frames taken, as one channel (the mean of the channels).
    int recentSamples(int16_t* out, int count) const;
    // The voices of the piece being heard, without taking the lock.
    bool voicesHeard(VoiceLevels& out) const { return voices_.read(out); }

private:
    void publishVoices();
    void pruneMarks();
    int16_t scaled(int16_t sample) const;

    mutable std::mutex mutex_;
    std::condition_variable changed_;  // frames pushed, or a wait's reason gone
    bool rendering_ = false;
    int channels_;
    std::vector<int16_t> ring_;  // capacity frames
    int64_t written_ = 0;
    int64_t consumed_ = 0;
    bool paused_ = false;
    bool ended_ = false;
    int32_t gain_ = 65536;  // 16.16 fixed point
    int16_t silence_;
    int16_t last_[2];  // each channel's last sample taken
    uint64_t underruns_ = 0;
    int64_t held_ = 0;
    std::deque<HeardMark> marks_;
    std::deque<PlayerEvent> events_;
    std::vector<int16_t> recent_;  // the last samples taken, for an oscilloscope
    size_t recentNext_ = 0;
    VoiceFeed voices_;
    uint64_t pushed_ = 0;        // pieces pushed so far
    uint64_t voicesSerial_ = 0;  // the piece whose voices were published last (0: none)
};
