// Drawing a voice: a horizontal meter under its name and, below it, the
// voice's levels over the last few milliseconds as a line.
#include "voice_view.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr int kLabelHeight = 16;
constexpr int kMeterHeight = 8;

}  // namespace

VoiceView::VoiceView(int voice, QWidget* parent) : QWidget(parent), voice_(voice) {
    const QString name = QStringLiteral("Voice %1").arg(QChar('A' + voice));
    setAccessibleName(name);
    setAccessibleDescription(QStringLiteral("Level meter and oscilloscope of %1").arg(name));
    setMinimumSize(120, 64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Repainted only when something changed: the feed moves on a few dozen
// times a second and not at all while paused.
void VoiceView::showVoice(const VoiceLevels& levels, bool enabled) {
    const uint8_t* wave = levels.wave[voice_];
    const bool same = enabled == enabled_ && level_ == levels.level[voice_] &&
                      wave_.size() == levels.wavePoints && std::equal(wave_.begin(), wave_.end(), wave);
    if (same) return;
    enabled_ = enabled;
    level_ = levels.level[voice_];
    wave_.assign(wave, wave + levels.wavePoints);
    update();
}

void VoiceView::clear() {
    if (level_ == 0 && wave_.empty()) return;
    level_ = 0;
    wave_.clear();
    update();
}

void VoiceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect all = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(all, palette().base());
    painter.setPen(palette().mid().color());
    painter.drawRect(all);
    painter.setPen(palette().text().color());
    const QString label = QStringLiteral("Voice %1%2")
                              .arg(QChar('A' + voice_))
                              .arg(enabled_ ? QString() : QStringLiteral(" (off)"));
    painter.drawText(all.adjusted(6, 2, -6, 0), Qt::AlignLeft | Qt::AlignTop, label);
    const QRect meter(all.left() + 6, all.top() + kLabelHeight + 2, all.width() - 12, kMeterHeight);
    paintMeter(painter, meter);
    const QRect scope(all.left() + 6, meter.bottom() + 6, all.width() - 12,
                      all.bottom() - meter.bottom() - 10);
    paintWave(painter, scope);
}

void VoiceView::paintMeter(QPainter& painter, const QRect& area) const {
    painter.fillRect(area, palette().window());
    const int filled = enabled_ ? area.width() * level_ / 255 : 0;
    painter.fillRect(QRect(area.left(), area.top(), filled, area.height()), palette().highlight());
}

void VoiceView::paintWave(QPainter& painter, const QRect& area) const {
    if (area.height() < 4) return;
    painter.setPen(QPen(palette().mid().color(), 1, Qt::DotLine));
    painter.drawLine(area.left(), area.bottom(), area.right(), area.bottom());
    if (!enabled_ || wave_.size() < 2) return;
    QPainterPath path;
    const double dx = static_cast<double>(area.width()) / static_cast<double>(wave_.size() - 1);
    for (size_t i = 0; i < wave_.size(); ++i) {
        const double x = area.left() + dx * static_cast<double>(i);
        const double y = area.bottom() - static_cast<double>(area.height()) * wave_[i] / 255.0;
        if (i == 0) {
            path.moveTo(x, y);
        } else {
            path.lineTo(x, y);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().highlight().color(), 1.5));
    painter.drawPath(path);
}
