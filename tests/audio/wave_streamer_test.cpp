// Streaming playback on the clocked device: what is heard is what the
// renderer produces, buffer after buffer, and the stream's edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "audio/shell_values.h"
#include "audio/wave_streamer.h"
#include "platform/scripted_presenter.h"
#include "tests/audio/stream_harness.h"

namespace {

constexpr int kQueuedSamples = kStreamBufferCount * kStreamBufferSamples;

// The device's record from byte `from` on.
std::vector<uint8_t> heardSince(const StreamHarness& harness, size_t from) {
    return std::vector<uint8_t>(harness.device.heard.begin() + (long)from, harness.device.heard.end());
}

class StreamWidth : public ::testing::TestWithParam<int> {};

// A 40-frame song loops every 0.8 s, so three rotations of the sixteen
// buffers cross the loop point many times.
TEST_P(StreamWidth, HeardEqualsRenderedThroughRotationsAndLoops) {
    StreamHarness harness(GetParam(), 40);
    ASSERT_TRUE(harness.opened);
    startStreaming();
    const int total = 3 * kQueuedSamples;
    for (int played = 0; played < total; played += 3001) harness.play(std::min(3001, total - played));

    std::vector<uint8_t> expected = renderBytes(*harness.reference, total);
    ASSERT_EQ(harness.device.heard.size(), expected.size());
    EXPECT_TRUE(harness.device.heard == expected) << "heard stream differs from the renderer's";
    EXPECT_EQ(harness.device.silentSamples, 0);
    EXPECT_EQ(harness.buffersInQueue(), kStreamBufferCount);
    harness.expectQueueInvariants();
}

TEST_P(StreamWidth, BuffersSitAtFixedOffsetsOfTheBlock) {
    StreamHarness harness(GetParam(), 40);
    startStreaming();
    const WAVEHDR* headers = theStreamer().headers;
    int bytes = kStreamBufferSamples * GetParam() / 8;
    for (int i = 0; i < kStreamBufferCount; ++i) {
        EXPECT_EQ(headers[i].lpData - headers[0].lpData, (long)i * bytes) << "buffer " << i;
        EXPECT_EQ(headers[i].dwBufferLength, (DWORD)bytes);
    }
    // The case named for the record: buffer 3.
    EXPECT_EQ(headers[3].lpData - headers[0].lpData, GetParam() == 16 ? 49152 : 24576);
}

INSTANTIATE_TEST_SUITE_P(Widths, StreamWidth, ::testing::Values(8, 16));

TEST(WaveStreamer, RotationReturnsToBufferZeroAfterSixteenCompletions) {
    StreamHarness harness(16, 40);
    startStreaming();
    harness.play(kQueuedSamples);
    EXPECT_EQ(harness.noticeCount, 16);
    EXPECT_EQ(theStreamer().nextBuffer, 0);
    // The seventeenth notice refills buffer 0 again.
    harness.play(kStreamBufferSamples);
    EXPECT_EQ(theStreamer().nextBuffer, 1);
    EXPECT_EQ(harness.device.events.back().header, &theStreamer().headers[0]);
    EXPECT_EQ(harness.device.events.back().kind, WaveOutEvent::Queued);
    harness.expectQueueInvariants();
}

TEST(WaveStreamer, StartEnablesStopAndStopGraysItAndSetsTheIdleTitle) {
    StreamHarness harness(16, 40);
    EXPECT_FALSE(harness.stopEnabled());
    startStreaming();
    EXPECT_TRUE(harness.stopEnabled());
    EXPECT_EQ(harness.title(), "ATARI Quibrel");
    stopStreaming();
    EXPECT_FALSE(harness.stopEnabled());
    EXPECT_EQ(harness.title(), "ATARI-Quibrel");
    EXPECT_EQ(harness.buffersInQueue(), 0);
    for (const WAVEHDR& header : theStreamer().headers) EXPECT_EQ(header.dwFlags & WHDR_PREPARED, 0u);
}

TEST(WaveStreamer, StopWhileIdleChangesNothing) {
    StreamHarness harness(16, 40);
    startStreaming();
    harness.play(3 * kStreamBufferSamples);
    stopStreaming();
    SetWindowTextA(harness.window, "Playing:SOMETHING");
    EnableMenuItem(harness.menu, 111, MF_ENABLED);
    size_t events = harness.device.events.size();
    int next = theStreamer().nextBuffer;

    stopStreaming();
    EXPECT_EQ(harness.title(), "Playing:SOMETHING");
    EXPECT_TRUE(harness.stopEnabled());
    EXPECT_EQ(theStreamer().nextBuffer, next);
    EXPECT_EQ(harness.device.events.size(), events);
}

TEST(WaveStreamer, CloseTwiceAndStopAfterCloseDoNothing) {
    StreamHarness harness(8, 40);
    startStreaming();
    harness.play(kStreamBufferSamples);
    closeDevice();
    EXPECT_EQ(theStreamer().deviceOpen, 0);
    EXPECT_EQ(theStreamer().streaming, 0);
    EXPECT_EQ(theStreamer().nextBuffer, 0);
    EXPECT_FALSE(harness.device.isOpen());
    // Close neither grays Stop nor sets the title.
    EXPECT_TRUE(harness.stopEnabled());
    EXPECT_EQ(harness.title(), "ATARI Quibrel");

    size_t events = harness.device.events.size();
    closeDevice();
    stopStreaming();
    EXPECT_EQ(harness.device.events.size(), events);
    EXPECT_TRUE(harness.stopEnabled());
    harness.pump();
    harness.expectQueueInvariants();
}

// The song position runs ahead of what was heard; a new start continues from
// the renderer, not from the listener.
TEST(WaveStreamer, StopThenStartContinuesFromTheRenderer) {
    StreamHarness harness(16, 400);
    startStreaming();
    harness.play(2 * kStreamBufferSamples + 100);
    stopStreaming();
    size_t before = harness.device.heard.size();
    startStreaming();
    harness.play(kStreamBufferSamples);

    // The first stream rendered 16 + 2 buffers.
    renderBytes(*harness.reference, 18 * kStreamBufferSamples);
    std::vector<uint8_t> expected = renderBytes(*harness.reference, kStreamBufferSamples);
    EXPECT_TRUE(heardSince(harness, before) == expected);
    harness.expectQueueInvariants();
}

TEST(WaveStreamer, CompletionWhileNotStreamingRendersNothing) {
    StreamHarness harness(16, 40);
    ChipEmulator& chip = theChip();
    int position = chip.songPosition;
    onCompletion(0, 0);
    EXPECT_EQ(chip.songPosition, position);
    EXPECT_EQ(theStreamer().nextBuffer, 0);
    EXPECT_TRUE(harness.device.events.empty());
}

// A stop and a start inside one command: the reset's notices, and notices of
// buffers played before the stop that were not yet answered, all arrive
// after the new stream is queued. None may touch the new stream's buffers.
TEST(WaveStreamer, StaleNoticesAfterStopAndStartAreDiscarded) {
    StreamHarness harness(16, 400);
    startStreaming();
    harness.play(kStreamBufferSamples);
    harness.device.advance(2 * kStreamBufferSamples + 500);  // two notices left unanswered
    stopStreaming();
    startStreaming();
    // The new stream starts where the first one's 17 buffers left the renderer.
    int64_t rendered = 16 + 1;
    harness.pump();
    EXPECT_EQ(harness.buffersInQueue(), kStreamBufferCount);
    EXPECT_EQ(theStreamer().nextBuffer, 0);
    harness.expectQueueInvariants();

    // The new stream plays on, aligned with the device.
    size_t before = harness.device.heard.size();
    for (int i = 0; i < 40; ++i) harness.play(kStreamBufferSamples / 2 + 3);
    renderBytes(*harness.reference, (int)rendered * kStreamBufferSamples);
    std::vector<uint8_t> expected = renderBytes(*harness.reference, 40 * (kStreamBufferSamples / 2 + 3));
    std::vector<uint8_t> heard = heardSince(harness, before);
    ASSERT_EQ(heard.size(), expected.size());
    auto slip = std::mismatch(heard.begin(), heard.end(), expected.begin());
    EXPECT_TRUE(slip.first == heard.end()) << "first difference at byte " << (slip.first - heard.begin());
    EXPECT_EQ(harness.device.silentSamples, 0);
    harness.expectQueueInvariants();
}

TEST(WaveStreamer, OpenUsesTheOutputWidthAndFailsWithItsMessageBox) {
    {
        StreamHarness harness(8, 40, VirtualCapabilities::EightBitOnly);
        EXPECT_TRUE(harness.opened);
        EXPECT_EQ(harness.device.bytesPerSample(), 1);
    }
    platform::ScriptedPresenter presenter;
    platform::installPresenter(&presenter);
    {
        StreamHarness harness(16, 40, VirtualCapabilities::OpenFails);
        EXPECT_FALSE(harness.opened);
        EXPECT_EQ(theStreamer().deviceOpen, 0);
        ASSERT_EQ(presenter.messageBoxes().size(), 1u);
        const platform::MessageBoxRequest& box = presenter.messageBoxes()[0];
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.text, "WaveOut Device Open Failed.");
        EXPECT_EQ(box.caption, "QUIBREL-Error");
        EXPECT_EQ(box.flags, (UINT)(MB_OK | MB_ICONEXCLAMATION));
    }
    platform::installPresenter(nullptr);
}

}  // namespace
