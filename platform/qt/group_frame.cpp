// Painting of a group frame: the etched lines in the palette's dark and light
// colours, and the caption on the top line over the dialog's background.
#include "group_frame.h"

#include <QPainter>

#include "dialog_controls.h"

namespace desktop {

namespace {

// Blank space between the caption and the ends of the interrupted line.
constexpr int kCaptionPadding = 2;

}  // namespace

GroupFrame::GroupFrame(const std::string& text, QWidget* parent)
    : QGroupBox(staticText(text), parent), caption_(QString::fromLocal8Bit(text.c_str())) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

int GroupFrame::topLineY() const {
    return fontMetrics().height() / 2;
}

// The caption starts one average character in from the frame's left edge.
void GroupFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    int top = topLineY();
    int width = this->width() - 2;
    int height = this->height() - top - 2;
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(0, top, width, height);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(1, top + 1, width, height);
    if (title().isEmpty()) return;
    QFontMetrics metrics = fontMetrics();
    QRect caption(metrics.averageCharWidth(), 0, metrics.horizontalAdvance(title()) + 2 * kCaptionPadding,
                  metrics.height());
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter | Qt::TextShowMnemonic, caption_);
}

}  // namespace desktop
