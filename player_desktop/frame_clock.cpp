// The clock's ticks are single shots aimed at their moment to the
// millisecond; a tick later than a whole period skips the periods missed,
// as a screen does, instead of firing a burst to catch up.
#include "frame_clock.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

FrameClock::FrameClock(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { fire(); });
}

void FrameClock::start(double hz) {
    running_ = true;
    hz_ = hz;
    periods_ = 1;
    since_.start();
    armNext();
}

void FrameClock::stop() {
    running_ = false;
    timer_.stop();
}

void FrameClock::fire() {
    ++ticks_;
    const double periodMs = 1000.0 / hz_;
    const auto reached = static_cast<int64_t>(static_cast<double>(since_.nsecsElapsed()) / 1e6 / periodMs);
    periods_ = std::max(periods_ + 1, reached + 1);
    armNext();
    Q_EMIT ticked();
}

void FrameClock::armNext() {
    const double dueMs = static_cast<double>(periods_) * 1000.0 / hz_;
    const double nowMs = static_cast<double>(since_.nsecsElapsed()) / 1e6;
    timer_.start(static_cast<int>(std::max(0.0, std::round(dueMs - nowMs))));
}

double screenRefreshRate() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
}
