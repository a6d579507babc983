// Live setting changes: the restart's rewind, what a change does with and
// without a running stream, and the sound after a restart.
#include <gtest/gtest.h>

#include "audio/live_settings.h"
#include "audio/wave_streamer.h"
#include "tests/audio/stream_harness.h"

namespace {

constexpr int kQueuedSamples = kStreamBufferCount * kStreamBufferSamples;

// Frames the renderer applies while a start renders sixteen buffers.
int framesPerStart(int frameSampleCount) {
    return (frameSampleCount + kQueuedSamples) / kSamplesPerFrame;
}

struct RewindCase {
    int rendererFrame;
    int restartFrame;
};

void PrintTo(const RewindCase& c, std::ostream* out) {
    *out << "renderer at frame " << c.rendererFrame << ", restart at frame " << c.restartFrame;
}

class Rewind : public ::testing::TestWithParam<RewindCase> {};

// The restart moves the renderer back by the queued 5.94 s.
TEST_P(Rewind, RestartsAtTheFrameTheListenerHadReached) {
    StreamHarness harness(16, 2000);
    startStreaming();
    ChipEmulator& chip = theChip();
    chip.songPosition = GetParam().rendererFrame * kFrameSize;
    int frameSampleCount = chip.frameSampleCount;

    changeWaveform(Sinus);
    int restartFrame = chip.songPosition / kFrameSize - framesPerStart(frameSampleCount);
    EXPECT_EQ(restartFrame, GetParam().restartFrame);
    EXPECT_EQ(theStreamer().streaming, 1);
}

INSTANTIATE_TEST_SUITE_P(Frames, Rewind,
                         ::testing::Values(RewindCase{1000, 702}, RewindCase{300, 2}, RewindCase{297, 0},
                                           RewindCase{0, 0}));

// Right after a start the renderer has applied 297 frames: a change then
// restarts the song from its first frame, and it sounds with the new setting.
TEST(LiveSettings, ChangeRightAfterStartRestartsFromTheFirstFrame) {
    StreamHarness harness(16, 600);
    startStreaming();
    EXPECT_EQ(theChip().songPosition, 297 * kFrameSize);
    harness.play(1000);
    size_t before = harness.device.heard.size();
    changeVolumeCurve(Linear);
    harness.play(kStreamBufferSamples);

    ChipEmulator& reference = *harness.reference;
    renderBytes(reference, kQueuedSamples);
    setVolumeCurve(reference, Linear);
    reference.songPosition = 0;
    std::vector<uint8_t> expected = renderBytes(reference, kStreamBufferSamples);
    std::vector<uint8_t> heard(harness.device.heard.begin() + (long)before, harness.device.heard.end());
    EXPECT_TRUE(heard == expected);
    EXPECT_EQ(harness.title(), "ATARI-Quibrel");
    EXPECT_TRUE(harness.stopEnabled());
    EXPECT_EQ(dialogSettings.volumeCurve, Linear);
    harness.expectQueueInvariants();
}

// Re-selecting the current choice applies nothing and restarts nothing.
TEST(LiveSettings, ChoosingTheCurrentValueChangesNothing) {
    StreamHarness harness(8, 400);
    dialogSettings.waveform = Triangular;
    dialogSettings.volumeCurve = Logarithm2;
    dialogSettings.drumWidth = 4;
    startStreaming();
    SetWindowTextA(harness.window, "Playing:TUNE");
    size_t events = harness.device.events.size();
    int position = theChip().songPosition;

    changeWaveform(Triangular);
    changeVolumeCurve(Logarithm2);
    changeDrumWidth(4);
    EXPECT_EQ(harness.device.events.size(), events);
    EXPECT_EQ(theChip().songPosition, position);
    EXPECT_EQ(theChip().waveformIndex, Square) << "the setter ran";
    EXPECT_EQ(theChip().volumeTable, kVolumeTables[Logarithm]) << "the setter ran";
    EXPECT_EQ(theChip().drumWidth, 8) << "the setter ran";
    EXPECT_EQ(harness.title(), "Playing:TUNE");
}

TEST(LiveSettings, TwoVoiceTogglesRestartTwiceAndRestoreTheVoice) {
    StreamHarness harness(16, 2000);
    startStreaming();
    harness.play(5000);
    int64_t queued = harness.device.queuedCount;
    toggleVoice(1);
    EXPECT_EQ(dialogSettings.voiceEnabled[1], 0);
    EXPECT_EQ(theChip().registers.voices[1].enabled, 0);
    toggleVoice(1);
    EXPECT_EQ(dialogSettings.voiceEnabled[1], 1);
    EXPECT_EQ(theChip().registers.voices[1].enabled, 1);
    EXPECT_EQ(harness.device.queuedCount - queued, 2 * kStreamBufferCount);
    EXPECT_EQ(harness.buffersInQueue(), kStreamBufferCount);
    harness.pump();
    harness.expectQueueInvariants();
}

// A voice number outside A to C is ignored rather than written past the
// three flags; nothing restarts.
TEST(LiveSettings, VoiceOutsideTheThreeIsIgnored) {
    StreamHarness harness(16, 400);
    startStreaming();
    size_t events = harness.device.events.size();
    for (int voice : {-1, 3, 100}) toggleVoice(voice);
    EXPECT_EQ(harness.device.events.size(), events);
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(dialogSettings.voiceEnabled[v], 1);
        EXPECT_EQ(theChip().registers.voices[v].enabled, 1);
    }
}

// Each change while stopped is applied and recorded, and starts nothing.
TEST(LiveSettings, ChangeAfterStopStartsNothing) {
    StreamHarness harness(16, 400);
    startStreaming();
    stopStreaming();
    size_t events = harness.device.events.size();

    changeWaveform(Scie);
    changeVolumeCurve(Logarithm2);
    changeDrumWidth(4);
    toggleVoice(2);
    EXPECT_EQ(theStreamer().streaming, 0);
    EXPECT_EQ(harness.device.events.size(), events);
    EXPECT_FALSE(harness.stopEnabled());
    EXPECT_EQ(theChip().waveformIndex, Scie);
    EXPECT_EQ(theChip().volumeTable, kVolumeTables[Logarithm2]);
    EXPECT_EQ(theChip().drumWidth, 4);
    EXPECT_EQ(theChip().registers.voices[2].enabled, 0);
    EXPECT_EQ(dialogSettings.waveform, Scie);
    EXPECT_EQ(dialogSettings.volumeCurve, Logarithm2);
    EXPECT_EQ(dialogSettings.drumWidth, 4);
    EXPECT_EQ(dialogSettings.voiceEnabled[2], 0);
}

}  // namespace
