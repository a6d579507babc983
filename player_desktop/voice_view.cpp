// Drawing a voice: a horizontal meter under its name and, below it, the
// voice's levels over the last few milliseconds as a line. The views are
// redrawn dozens of times a second while a song plays, so a change of
// levels repaints the meter and the scope alone, over the view's own
// background (nothing beneath it is drawn), the name is laid out once,
// and the wave is a one-pixel line, which the painter draws without
// building an outline.
#include "voice_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kLabelHeight = 16;
constexpr int kMeterHeight = 8;
constexpr double kQuietSpan = 16.0;  // levels: a smaller swing is drawn at this scale

}  // namespace

VoiceView::VoiceView(int voice, QWidget* parent) : QWidget(parent), voice_(voice) {
    const QString name = QStringLiteral("Voice %1").arg(QChar('A' + voice));
    setAccessibleName(name);
    setAccessibleDescription(QStringLiteral("Level meter and oscilloscope of %1").arg(name));
    setMinimumSize(120, 64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent);
    label_.setTextFormat(Qt::PlainText);
    label_.setPerformanceHint(QStaticText::AggressiveCaching);
    setEnabledLook(true);
}

QRect VoiceView::inside() const {
    return rect().adjusted(1, 1, -1, -1);
}

QRect VoiceView::meterArea() const {
    const QRect all = inside();
    return {all.left() + 6, all.top() + kLabelHeight + 2, all.width() - 12, kMeterHeight};
}

QRect VoiceView::scopeArea() const {
    const QRect all = inside();
    const QRect meter = meterArea();
    return {all.left() + 6, meter.bottom() + 6, all.width() - 12, all.bottom() - meter.bottom() - 10};
}

void VoiceView::setEnabledLook(bool enabled) {
    enabled_ = enabled;
    label_.setText(QStringLiteral("Voice %1%2")
                       .arg(QChar('A' + voice_))
                       .arg(enabled ? QString() : QStringLiteral(" (off)")));
}

// Repainted only when something changed: the feed moves on a few dozen
// times a second and not at all while paused.
void VoiceView::showVoice(const VoiceLevels& levels, bool enabled) {
    const uint8_t* wave = levels.wave[voice_];
    const bool sameLook = enabled == enabled_;
    const bool same = sameLook && level_ == levels.level[voice_] && wave_.size() == levels.wavePoints &&
                      std::equal(wave_.begin(), wave_.end(), wave);
    if (same) return;
    level_ = levels.level[voice_];
    wave_.assign(wave, wave + levels.wavePoints);
    if (sameLook) return update(meterArea().united(scopeArea()));
    setEnabledLook(enabled);
    update();
}

void VoiceView::clear() {
    if (level_ == 0 && wave_.empty()) return;
    level_ = 0;
    wave_.clear();
    update(meterArea().united(scopeArea()));
}

void VoiceView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paintFrame(painter, event->rect());
    paintMeter(painter, meterArea());
    paintWave(painter, scopeArea());
}

// The border, the background and the name, where they need drawing.
void VoiceView::paintFrame(QPainter& painter, const QRect& dirty) {
    const QRect all = inside();
    if (all.adjusted(1, 1, -1, -1).contains(dirty)) {
        painter.fillRect(dirty, palette().base());
    } else {
        painter.fillRect(rect(), palette().window());
        painter.fillRect(all, palette().base());
        painter.setPen(palette().mid().color());
        painter.drawRect(all);
    }
    const QRect name(all.left() + 6, all.top() + 2, all.width() - 12, kLabelHeight);
    if (!dirty.intersects(name)) return;
    painter.setPen(palette().text().color());
    painter.drawStaticText(name.topLeft(), label_);
}

void VoiceView::paintMeter(QPainter& painter, const QRect& area) const {
    painter.fillRect(area, palette().window());
    const int filled = enabled_ ? area.width() * level_ / 255 : 0;
    painter.fillRect(QRect(area.left(), area.top(), filled, area.height()), palette().highlight());
}

// The wave fills the scope's height whatever the voice's volume: its span
// (at least kQuietSpan levels, so that a near-silent voice stays a flat
// line) is scaled to the height the scope has, centred on its middle.
void VoiceView::paintWave(QPainter& painter, const QRect& area) {
    if (area.height() < 4) return;
    const int middleY = area.top() + area.height() / 2;
    painter.setPen(QPen(palette().mid().color(), 1, Qt::DotLine));
    painter.drawLine(area.left(), middleY, area.right(), middleY);
    if (!enabled_ || wave_.size() < 2) return;
    const auto [lowest, highest] = std::minmax_element(wave_.begin(), wave_.end());
    const double span = std::max(static_cast<double>(*highest - *lowest), kQuietSpan);
    const double middle = (static_cast<double>(*highest) + static_cast<double>(*lowest)) / 2.0;
    const double scale = static_cast<double>(area.height() - 1) / span;
    points_.resize(wave_.size());
    const double dx = static_cast<double>(area.width()) / static_cast<double>(wave_.size() - 1);
    for (size_t i = 0; i < wave_.size(); ++i)
        points_[i] = {area.left() + dx * static_cast<double>(i),
                      area.top() + (area.height() - 1) / 2.0 - (wave_[i] - middle) * scale};
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().highlight().color(), 1));
    painter.drawPolyline(points_.data(), static_cast<int>(points_.size()));
}
