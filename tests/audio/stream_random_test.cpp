// A long randomised run (fixed seed) of starts, stops, setting changes and
// clock advances: the device's queue stays consistent, and every stream is
// heard without gaps or repeats from where the listener's model says.
#include <gtest/gtest.h>

#include <random>

#include "audio/live_settings.h"
#include "audio/wave_streamer.h"
#include "loader/song_image.h"
#include "emulator/frame_interpreter.h"
#include "tests/audio/stream_harness.h"

namespace {

// What the listener should hear: a second emulator that follows the same
// commands. A segment is what one stream played, from its start to its stop.
class ListenerModel {
public:
    explicit ListenerModel(StreamHarness& harness) : harness_(harness), renderer_(*harness.reference) {}

    // Called before the stream starts, so that its first buffers count.
    void beginSegment() {
        segmentStart_ = harness_.device.heard.size();
        queuedAtStart_ = harness_.device.queuedCount;
        streaming_ = true;
    }

    // The stream rendered one buffer per write; what was heard of it must be
    // the start of what the model renders for as many buffers.
    void endSegment() {
        if (!streaming_) return;
        streaming_ = false;
        int buffers = (int)(harness_.device.queuedCount - queuedAtStart_);
        std::vector<uint8_t> bytes = renderBytes(renderer_, buffers * kStreamBufferSamples);
        const std::vector<uint8_t>& heard = harness_.device.heard;
        size_t count = heard.size() - segmentStart_;
        ASSERT_LE(count, bytes.size()) << "heard more than was rendered";
        ASSERT_TRUE(std::equal(heard.begin() + (long)segmentStart_, heard.end(), bytes.begin()))
            << "segment from byte " << segmentStart_ << " differs";
        ++segments_;
    }

    // A restart: the renderer moves back by the queued duration.
    void rewind() { seekSeconds(renderer_, theSong(), positionSeconds(renderer_) + kRestartRewind); }

    ChipEmulator& renderer() { return renderer_; }
    bool streaming() const { return streaming_; }
    int segments() const { return segments_; }

private:
    StreamHarness& harness_;
    ChipEmulator& renderer_;
    size_t segmentStart_ = 0;
    int64_t queuedAtStart_ = 0;
    bool streaming_ = false;
    int segments_ = 0;
};

// One of the four setting changes with a random choice, mirrored on the model.
void changeSomething(std::mt19937& random, ListenerModel& model, EmulationSettings& choices) {
    static const Waveform kWaves[] = {Square, Scie, Sinus, Triangular};
    static const VolumeCurve kCurves[] = {Logarithm, Logarithm2, Linear};
    int kind = (int)(random() % 4);
    Waveform wave = kWaves[random() % 4];
    VolumeCurve curve = kCurves[random() % 3];
    int width = random() % 2 ? 8 : 4;
    int voice = (int)(random() % 3);
    bool changes = kind == 3 || (kind == 0 && wave != choices.waveform) ||
                   (kind == 1 && curve != choices.volumeCurve) || (kind == 2 && width != choices.drumWidth);
    bool restarts = changes && theStreamer().streaming;

    if (restarts) model.endSegment();
    ChipEmulator& r = model.renderer();
    if (kind == 0) setWaveform(r, choices.waveform = wave);
    if (kind == 1) setVolumeCurve(r, choices.volumeCurve = curve);
    if (kind == 2) setDrumWidth(r, choices.drumWidth = width);
    if (kind == 3) setVoiceEnabled(r, voice, choices.voiceEnabled[voice] ^= 1);
    if (restarts) {
        model.rewind();
        model.beginSegment();
    }
    if (kind == 0) changeWaveform(wave);
    if (kind == 1) changeVolumeCurve(curve);
    if (kind == 2) changeDrumWidth(width);
    if (kind == 3) toggleVoice(voice);
}

TEST(StreamRandomRun, QueueStaysConsistentAndEveryStreamIsHeardInOrder) {
    StreamHarness harness(16, 1500);
    ListenerModel model(harness);
    EmulationSettings choices;
    std::mt19937 random(20241216);
    int unanswered = 0;
    int restarts = 0;

    for (int step = 0; step < 200; ++step) {
        int action = (int)(random() % 10);
        if (action <= 4) {
            // The clock runs; notices are answered at once or a little later.
            int samples = 1 + (int)(random() % 30000);
            int64_t silent = harness.device.silentSamples;
            harness.device.advance(samples);
            if (theStreamer().streaming) {
                ASSERT_EQ(harness.device.silentSamples, silent) << "gap at step " << step;
            }
            unanswered += samples;
            if (random() % 3 != 0 || unanswered > 60000) {
                harness.pump();
                unanswered = 0;
            }
        } else if (action == 5 && !theStreamer().streaming) {
            model.beginSegment();
            startStreaming();
        } else if (action == 6) {
            model.endSegment();
            stopStreaming();
        } else if (action == 7 && theStreamer().streaming) {
            // A stop and a start inside one command, as a replay does.
            model.endSegment();
            stopStreaming();
            model.beginSegment();
            startStreaming();
        } else if (action >= 8) {
            bool wasStreaming = theStreamer().streaming;
            int64_t queued = harness.device.queuedCount;
            changeSomething(random, model, choices);
            if (wasStreaming && harness.device.queuedCount > queued) ++restarts;
        }
        ASSERT_EQ(harness.device.rejectedCount, 0) << "step " << step;
        // Between pumps, played buffers wait for their notice to be answered.
        if (!theStreamer().streaming) {
            ASSERT_EQ(harness.buffersInQueue(), 0) << "step " << step;
        } else if (unanswered == 0) {
            ASSERT_EQ(harness.buffersInQueue(), kStreamBufferCount) << "step " << step;
        }
        if (HasFatalFailure()) return;
    }
    model.endSegment();
    stopStreaming();
    harness.pump();
    harness.expectQueueInvariants();
    EXPECT_GT(restarts, 10);
    EXPECT_GT(model.segments(), 20);
}

}  // namespace
