// The ring between engine and output. Positions are counted from the start
// of the run, so that a cut, a mark and an event all name one sample.
#include "heard_stream.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kRecentSamples = 4096;

}  // namespace

HeardStream::HeardStream(int capacity, int channels, int16_t silence)
    : channels_(std::clamp(channels, 1, 2)),
      ring_(static_cast<size_t>(capacity) * static_cast<size_t>(channels_)),
      silence_(silence),
      last_{silence, silence},
      recent_(kRecentSamples) {}

// Gain scales the distance from the source's silent level, so that silence
// stays silent at any gain and a change never steps the output's offset.
int16_t HeardStream::scaled(int16_t sample) const {
    const int64_t above = (static_cast<int64_t>(sample) - silence_) * gain_ >> 16;
    return static_cast<int16_t>(std::clamp<int64_t>(above + silence_, -32768, 32767));
}

void HeardStream::pull(int16_t* out, int count) {
    std::lock_guard lock(mutex_);
    int taken = 0;
    const int ch = channels_;
    if (!paused_) {
        const int64_t available = written_ - consumed_;
        taken = static_cast<int>(std::min<int64_t>(count, available));
        const size_t frames = ring_.size() / static_cast<size_t>(ch);
        for (int i = 0; i < taken; ++i) {
            const size_t from = static_cast<size_t>(consumed_ + i) % frames * static_cast<size_t>(ch);
            int sum = 0;
            for (int c = 0; c < ch; ++c) {
                out[i * ch + c] = scaled(ring_[from + static_cast<size_t>(c)]);
                sum += out[i * ch + c];
            }
            recent_[recentNext_] = static_cast<int16_t>(sum / ch);
            recentNext_ = (recentNext_ + 1) % recent_.size();
        }
        consumed_ += taken;
        if (taken > 0)
            for (int c = 0; c < ch; ++c) last_[c] = out[(taken - 1) * ch + c];
        publishVoices();
        if (taken < count && !ended_) ++underruns_;
    }
    held_ = taken > 0 ? count - taken : held_ + count;
    for (int i = taken; i < count; ++i)
        for (int c = 0; c < ch; ++c) out[i * ch + c] = last_[c];
}

void HeardStream::pullRendered(int16_t* out, int count, std::chrono::milliseconds most) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, most,
                          [&] { return written_ - consumed_ >= count || paused_ || ended_ || !rendering_; });
    }
    pull(out, count);
}

int64_t HeardStream::depth() const {
    std::lock_guard lock(mutex_);
    return written_ - consumed_;
}

void HeardStream::push(const int16_t* samples, int count, HeardMark mark) {
    std::lock_guard lock(mutex_);
    const size_t ch = static_cast<size_t>(channels_);
    const size_t frames = ring_.size() / ch;
    for (int i = 0; i < count; ++i) {
        const size_t to = static_cast<size_t>(written_ + i) % frames * ch;
        for (size_t c = 0; c < ch; ++c) ring_[to + c] = samples[static_cast<size_t>(i) * ch + c];
    }
    mark.stream = written_;
    mark.serial = ++pushed_;
    marks_.push_back(std::move(mark));
    written_ += count;
    pruneMarks();
    changed_.notify_all();
}

void HeardStream::addEvent(PlayerEvent event) {
    std::lock_guard lock(mutex_);
    event.stamp = written_;
    events_.push_back(std::move(event));
}

int64_t HeardStream::cut(int margin) {
    std::lock_guard lock(mutex_);
    const int64_t at = std::min(consumed_ + (paused_ ? 0 : margin), written_);
    written_ = at;
    // The mark in force at the output stays until the engine pushes the
    // piece that replaces it, so a cut while paused never shows "no song"
    // to a front that looks in between.
    while (!marks_.empty() && marks_.back().stream >= at && marks_.back().stream > consumed_)
        marks_.pop_back();
    return at;
}

void HeardStream::dropEvents(int64_t from, bool withThoseAt) {
    std::lock_guard lock(mutex_);
    while (!events_.empty() && (events_.back().stamp > from || (withThoseAt && events_.back().stamp == from)))
        events_.pop_back();
}

void HeardStream::setEnded(bool ended) {
    std::lock_guard lock(mutex_);
    ended_ = ended;
    changed_.notify_all();
}

void HeardStream::setRendering(bool rendering) {
    std::lock_guard lock(mutex_);
    rendering_ = rendering;
    changed_.notify_all();
}

int64_t HeardStream::consumed() const {
    std::lock_guard lock(mutex_);
    return consumed_;
}

void HeardStream::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
    changed_.notify_all();
}

void HeardStream::togglePaused() {
    std::lock_guard lock(mutex_);
    paused_ = !paused_;
    changed_.notify_all();
}

bool HeardStream::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void HeardStream::setGain(double decibels) {
    std::lock_guard lock(mutex_);
    gain_ = static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, decibels / 20.0)));
}

// The output's thread hands on the voices of the mark it has reached, once
// per piece (one pushed again after a cut at the sample reached, as a
// change made while paused does, counts as new).
void HeardStream::publishVoices() {
    pruneMarks();
    if (marks_.empty() || marks_.front().stream > consumed_ || marks_.front().serial == voicesSerial_) return;
    voicesSerial_ = marks_.front().serial;
    voices_.publish(marks_.front().levels);
}

// Marks before the one in force at the output's position are no longer needed.
void HeardStream::pruneMarks() {
    while (marks_.size() >= 2 && marks_[1].stream <= consumed_) marks_.pop_front();
}

HeardPoint HeardStream::point() const {
    std::lock_guard lock(mutex_);
    HeardPoint point;
    point.consumed = consumed_;
    point.written = written_;
    point.paused = paused_;
    point.ended = ended_;
    point.underruns = underruns_;
    point.held = held_;
    for (auto it = marks_.rbegin(); it != marks_.rend(); ++it) {
        if (it->stream > consumed_) continue;
        point.hasMark = true;
        point.mark = *it;
        break;
    }
    return point;
}

// An event is heard once the output has taken its sample; at the end of
// the run, once the output has taken everything.
std::vector<PlayerEvent> HeardStream::takeEvents() {
    std::lock_guard lock(mutex_);
    std::vector<PlayerEvent> heard;
    while (!events_.empty()) {
        const int64_t stamp = events_.front().stamp;
        if (!(stamp < consumed_ || (ended_ && consumed_ == written_ && stamp <= consumed_))) break;
        heard.push_back(std::move(events_.front()));
        events_.pop_front();
    }
    return heard;
}

int HeardStream::recentSamples(int16_t* out, int count) const {
    std::lock_guard lock(mutex_);
    const int n = std::min<int>(count, static_cast<int>(recent_.size()));
    for (int i = 0; i < n; ++i) {
        const size_t at =
            (recentNext_ + recent_.size() - static_cast<size_t>(n) + static_cast<size_t>(i)) % recent_.size();
        out[i] = recent_[at];
    }
    return n;
}
