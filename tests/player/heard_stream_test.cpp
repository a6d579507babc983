// The ring between the engine and the output, on its own: what a front
// sees of the song heard while the engine cuts and pushes anew.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "heard_stream.h"

namespace {

HeardMark markAt(int64_t elapsed) {
    HeardMark mark;
    mark.song = std::make_shared<SongInfo>();
    mark.elapsed = elapsed;
    return mark;
}

}  // namespace

// A seek while paused cuts at the sample reached; between that cut and the
// engine's next piece a front must still see the song (the seek bar and
// clock would blank for a moment otherwise), then the new piece's moment.
TEST(HeardStream, CutWhilePausedKeepsTheSongInView) {
    HeardStream stream(4096);
    const std::vector<int16_t> piece(100, 7);
    std::vector<int16_t> out(100);
    stream.push(piece.data(), 100, markAt(0));
    stream.push(piece.data(), 100, markAt(100));
    stream.pull(out.data(), 100);  // the output stands on the second piece's first sample
    stream.setPaused(true);
    for (const int64_t seekTo : {int64_t{5000}, int64_t{9000}}) {
        EXPECT_EQ(stream.cut(0), 100);
        HeardPoint point = stream.point();
        ASSERT_TRUE(point.hasMark) << seekTo;
        stream.push(piece.data(), 100, markAt(seekTo));
        point = stream.point();
        ASSERT_TRUE(point.hasMark);
        EXPECT_EQ(point.mark.elapsed, seekTo);
    }
    // Playing on, a cut past the margin drops the pieces not yet reached.
    stream.setPaused(false);
    stream.push(piece.data(), 100, markAt(20000));
    EXPECT_EQ(stream.cut(10), 110);
    stream.pull(out.data(), 100);
    EXPECT_EQ(stream.point().mark.elapsed, 9000);
}

// A recording waits for what the engine is still rendering, however far
// behind it is, instead of keeping a held sample; an engine that stops, or
// a pause, lets the wait go at once.
TEST(HeardStream, RecordingWaitsForTheEngine) {
    using namespace std::chrono_literals;
    HeardStream stream(4096);
    stream.setRendering(true);
    std::thread engine([&] {
        for (int16_t piece = 1; piece <= 4; ++piece) {
            std::this_thread::sleep_for(20ms);
            const std::vector<int16_t> samples(100, piece);
            stream.push(samples.data(), 100, markAt(piece * 100));
        }
    });
    std::vector<int16_t> recorded(400);
    for (int at = 0; at < 400; at += 50) stream.pullRendered(recorded.data() + at, 50, 60s);
    engine.join();
    for (int i = 0; i < 400; ++i) ASSERT_EQ(recorded[static_cast<size_t>(i)], i / 100 + 1) << "sample " << i;
    EXPECT_EQ(stream.point().underruns, 0u);

    std::vector<int16_t> held(10, 0);
    std::thread stopping([&] {
        std::this_thread::sleep_for(20ms);
        stream.setRendering(false);
    });
    stream.pullRendered(held.data(), 10, 60s);
    stopping.join();
    EXPECT_EQ(held, std::vector<int16_t>(10, 4));
    stream.setRendering(true);
    stream.setPaused(true);
    stream.pullRendered(held.data(), 10, 60s);
    EXPECT_EQ(held, std::vector<int16_t>(10, 4));
}

// The volume scales the distance from the source's silence: the hi-fi
// engine's is 0 (the classic engine's the bottom of the range), so that a
// volume below full adds no offset, and a pull before the first frame holds
// that silence, not full scale.
TEST(HeardStream, GainKeepsTheSourcesSilence) {
    struct Case {
        int16_t silence;
        int16_t loud;
        int16_t halved;
    } cases[] = {{0, 1000, 500}, {0, -1000, -500}, {-32768, -31768, -32268}};
    for (const Case& c : cases) {
        HeardStream stream(4096, 1, c.silence);
        std::vector<int16_t> out(2, 1);
        stream.pull(out.data(), 2);
        EXPECT_EQ(out, std::vector<int16_t>(2, c.silence)) << "before the first frame";
        const std::vector<int16_t> piece = {c.silence, c.loud};
        stream.push(piece.data(), 2, markAt(0));
        stream.setGain(20.0 * std::log10(0.5));
        stream.pull(out.data(), 2);
        EXPECT_EQ(out[0], c.silence);
        EXPECT_NEAR(out[1], c.halved, 1);
    }
}
