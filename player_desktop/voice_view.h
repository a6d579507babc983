// One voice as heard: its name, a level meter and a small oscilloscope of
// its output, fed by the core's lock-free voice feed at the screen's rate.
#pragma once

#include <QPointF>
#include <QStaticText>
#include <QWidget>
#include <vector>

#include "sound/sample_source.h"

class VoiceView final : public QWidget {
public:
    VoiceView(int voice, QWidget* parent = nullptr);

    // The voice's part of what is heard; enabled false shows it as off.
    void showVoice(const VoiceLevels& levels, bool enabled);
    void clear();

    QSize sizeHint() const override { return {200, 72}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect inside() const;
    QRect meterArea() const;
    QRect scopeArea() const;
    void setEnabledLook(bool enabled);
    void paintFrame(QPainter& painter, const QRect& dirty);
    void paintMeter(QPainter& painter, const QRect& area) const;
    void paintWave(QPainter& painter, const QRect& area);

    int voice_;
    bool enabled_ = true;
    int level_ = 0;
    std::vector<uint8_t> wave_;
    QStaticText label_;
    std::vector<QPointF> points_;  // the wave's line, kept between paints
};
