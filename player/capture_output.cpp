// The test sink: pulls on request and keeps every sample.
#include "player/sound_output.h"

bool CaptureOutput::start(int rate, SampleFeed& feed, std::string&) {
    sampleRate = rate;
    channels = feed.channels();
    feed_ = &feed;
    return true;
}

void CaptureOutput::pullNow(int count) {
    if (feed_ == nullptr || count <= 0) return;
    const size_t at = captured.size();
    captured.resize(at + static_cast<size_t>(count) * static_cast<size_t>(channels));
    feed_->pull(captured.data() + at, count);
}
