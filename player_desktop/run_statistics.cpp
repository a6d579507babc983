// The figures come from the window's own clock and from watching its voice
// views paint: a frame is a clock tick after which a view painted, so that
// the views' paints in one repaint count once.
#include "run_statistics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "player_window.h"

namespace {

class RunStatistics final : public QObject {
public:
    RunStatistics(PlayerWindow& window, double seconds);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void shown();
    void voicesPainted();
    void report() const;

    PlayerWindow& window_;
    double seconds_;
    bool shown_ = false;
    bool tickSincePaint_ = false;
    QElapsedTimer run_;
    int64_t ticksAtShown_ = 0;
    int64_t frames_ = 0;
    int64_t lastFrameNs_ = -1;
    int64_t longestGapNs_ = 0;
    int64_t detailsReadNs_ = -1;  // from shown to the playlist's details all read
};

RunStatistics::RunStatistics(PlayerWindow& window, double seconds)
    : QObject(&window), window_(window), seconds_(seconds) {
    window.installEventFilter(this);
    for (VoiceView* view : window.voiceViews()) view->installEventFilter(this);
    connect(&window.voiceClock(), &FrameClock::ticked, this, [this] { tickSincePaint_ = true; });
}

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
    std::fflush(stdout);
    run_.start();
    ticksAtShown_ = window_.voiceClock().ticks();
    auto* detailsWatch = new QTimer(this);
    connect(detailsWatch, &QTimer::timeout, this, [this, detailsWatch] {
        if (!window_.playlist().detailsRead() || window_.gathering()) return;
        detailsReadNs_ = run_.nsecsElapsed();
        detailsWatch->stop();
    });
    detailsWatch->start(20);
    QTimer::singleShot(static_cast<int>(seconds_ * 1000.0), Qt::PreciseTimer, this, [this] {
        report();
        QCoreApplication::quit();
    });
}

void RunStatistics::voicesPainted() {
    const int64_t now = run_.nsecsElapsed();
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
    new RunStatistics(window, std::max(0.0, std::atof(asked)));
}
