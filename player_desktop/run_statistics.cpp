// The figures come from the window's own clock and from watching its voice
// views paint: a frame is a clock tick after which a view painted, so that
// the views' paints in one repaint count once.
#include "run_statistics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "player_window.h"

namespace {

// Measures one run through the window's event loop, from its first paint to a timed quit. An event
// filter on the window and its voice views spots that first paint and posts shown(), which starts
// the run clock, a poll for the playlist's details and the timer that ends the run. From then on,
// clock ticks and voice paints together make the frame count, and report() prints the totals just
// before the application quits. Orders read from standard input act on the window meanwhile.
class RunStatistics final : public QObject {
public:
    RunStatistics(PlayerWindow& window, double seconds);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void shown();
    void voicesPainted();
    void report() const;
    void readOrders();

    PlayerWindow& window_;
    double seconds_;
    bool shown_ = false;
    // Set by a clock tick and cleared by the first voice view to paint after it: three views
    // painting after one tick add one frame.
    bool tickSincePaint_ = false;
    QElapsedTimer run_;
    int64_t ticksAtShown_ = 0;
    int64_t frames_ = 0;
    // -1 until a frame is counted, so the first frame has nothing to measure a gap from.
    int64_t lastFrameNs_ = -1;
    int64_t longestGapNs_ = 0;
    int64_t detailsReadNs_ = -1;  // from shown to the playlist's details all read
    QSocketNotifier* orders_ = nullptr;
    std::string pending_;
};

RunStatistics::RunStatistics(PlayerWindow& window, double seconds)
    : QObject(&window), window_(window), seconds_(seconds) {
    window.installEventFilter(this);
    for (VoiceView* view : window.voiceViews()) view->installEventFilter(this);
    connect(&window.voiceClock(), &FrameClock::ticked, this, [this] { tickSincePaint_ = true; });
    orders_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(orders_, &QSocketNotifier::activated, this, [this] { readOrders(); });
}

// Whole lines from standard input; at its end (or none, /dev/null) the
// notifier stops, as it would otherwise fire without end.
void RunStatistics::readOrders() {
    char bytes[256];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got <= 0) {
        orders_->setEnabled(false);
        return;
    }
    pending_.append(bytes, static_cast<size_t>(got));
    // One read can end inside a line or hold several: "mini" waits in pending_, and "mise\nshow\n"
    // after it gives both orders. Other lines are dropped.
    for (size_t end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
        const std::string order = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (order == "minimise") window_.showMinimized();
        if (order == "show") window_.showNormal();
    }
}

// Sees each event before its widget does; returning false lets the paint go on as usual.
bool RunStatistics::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint) return false;
    if (watched == &window_ && !shown_) {
        shown_ = true;
        // Once this paint and its children's are done.
        QTimer::singleShot(0, this, [this] { shown(); });
    } else if (watched != &window_ && shown_ && tickSincePaint_) {
        tickSincePaint_ = false;
        voicesPainted();
    }
    return false;
}

void RunStatistics::shown() {
    std::printf("shown\n");
    // Output to a pipe is buffered in blocks, so without the flush a waiting reader would not see
    // the line yet.
    std::fflush(stdout);
    run_.start();
    ticksAtShown_ = window_.voiceClock().ticks();
    auto* detailsWatch = new QTimer(this);
    connect(detailsWatch, &QTimer::timeout, this, [this, detailsWatch] {
        if (!window_.playlist().detailsRead() || window_.gathering()) return;
        detailsReadNs_ = run_.nsecsElapsed();
        detailsWatch->stop();
    });
    // Polled, so the figure can be about 20 ms late and is not smaller than one interval.
    detailsWatch->start(20);
    QTimer::singleShot(static_cast<int>(seconds_ * 1000.0), Qt::PreciseTimer, this, [this] {
        report();
        QCoreApplication::quit();
    });
}

void RunStatistics::voicesPainted() {
    const int64_t now = run_.nsecsElapsed();
    // Frames at 10, 30 and 90 ms leave a longest gap of 60; the waits before the first frame and
    // after the last do not count.
    if (lastFrameNs_ >= 0) longestGapNs_ = std::max(longestGapNs_, now - lastFrameNs_);
    lastFrameNs_ = now;
    ++frames_;
}

void RunStatistics::report() const {
    const double seconds = static_cast<double>(run_.nsecsElapsed()) / 1e9;
    std::printf(
        "seconds=%.3f frames=%lld ticks=%lld longest_gap_ms=%.1f underruns=%llu songs=%d details_ms=%.1f\n",
        seconds, static_cast<long long>(frames_),
        static_cast<long long>(window_.voiceClock().ticks() - ticksAtShown_),
        static_cast<double>(longestGapNs_) / 1e6, static_cast<unsigned long long>(window_.view().underruns),
        window_.playlist().count(), detailsReadNs_ >= 0 ? static_cast<double>(detailsReadNs_) / 1e6 : -1.0);
    std::fflush(stdout);
}

}  // namespace

void measureRunIfAsked(PlayerWindow& window) {
    const char* asked = std::getenv("QUIBREL_PLAYER_STATISTICS");
    if (asked == nullptr || asked[0] == '\0') return;
    // The window owns the object as its parent. Text that is no number reads as 0, which reports
    // and quits straight after "shown".
    new RunStatistics(window, std::max(0.0, std::atof(asked)));
}
