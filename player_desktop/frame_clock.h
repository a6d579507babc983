// A tick at the screen's refresh rate for views drawn from a feed. Each
// tick aims at a moment of its own (the start plus whole periods), so that
// the rate is the screen's even where a period is no whole number of
// milliseconds (16.7 ms at 60 Hz), and a late tick does not delay the rest.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>

class FrameClock final : public QObject {
    Q_OBJECT
public:
    explicit FrameClock(QObject* parent = nullptr);

    void start(double hz);
    // No ticks until started again (nothing to draw: idle costs nothing).
    void stop();
    bool running() const { return running_; }
    double rate() const { return hz_; }
    int64_t ticks() const { return ticks_; }

Q_SIGNALS:
    void ticked();

private:
    void fire();
    void armNext();

    QTimer timer_;
    QElapsedTimer since_;
    double hz_ = 0.0;
    int64_t periods_ = 0;  // the period the next tick ends
    int64_t ticks_ = 0;
    bool running_ = false;
};

// The primary screen's refresh rate, 60 where it tells none.
double screenRefreshRate();
