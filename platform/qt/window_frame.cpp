// Window styles turned into Qt window flags and content sizes.
#include "window_frame.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>

namespace desktop {

namespace {

// A top-level window that is not a pop-up always has a caption and a frame.
bool hasCaption(DWORD style) {
    return (style & WS_POPUP) == 0 || (style & WS_CAPTION) == WS_CAPTION;
}

int frameWidth(DWORD style) {
    if (style & WS_THICKFRAME) return kSizingFrame;
    if (hasCaption(style) || (style & WS_DLGFRAME)) return kFixedFrame;
    return (style & WS_BORDER) ? 1 : 0;
}

Qt::WindowFlags buttonFlags(DWORD style) {
    Qt::WindowFlags flags = Qt::CustomizeWindowHint;
    if (hasCaption(style)) flags |= Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

}  // namespace

Qt::WindowFlags topLevelFlags(DWORD style) {
    Qt::WindowFlags flags = Qt::Window | buttonFlags(style);
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// In a dialog the bit of the maximise button means a tab stop; dialogs get
// neither minimise nor maximise buttons.
Qt::WindowFlags dialogFlags(DWORD style) {
    return Qt::Dialog | buttonFlags(style);
}

bool resizable(DWORD style) {
    return (style & WS_THICKFRAME) != 0;
}

QSize contentSize(DWORD style, QSize outer, bool hasMenu, int qtMenuBarHeight) {
    int frame = frameWidth(style);
    int caption = hasCaption(style) ? kCaptionHeight : 0;
    int width = std::max(0, outer.width() - 2 * frame);
    int client = outer.height() - 2 * frame - caption - (hasMenu ? kMenuBarHeight : 0);
    int height = std::max(0, client) + (hasMenu ? qtMenuBarHeight : 0);
    return QSize(width, height);
}

QFont titleBarFont() {
    QFont font = QApplication::font();
    font.setBold(true);
    return font;
}

int titleBarWidth(const QString& title) {
    return QFontMetrics(titleBarFont()).horizontalAdvance(title) + kTitleBarAllowance;
}

QPoint clientOffset(DWORD style) {
    int frame = frameWidth(style);
    return QPoint(frame, frame + (hasCaption(style) ? kCaptionHeight : 0));
}

QSize outerSize(DWORD style, QSize client) {
    QPoint offset = clientOffset(style);
    int frame = frameWidth(style);
    return QSize(client.width() + 2 * frame, client.height() + offset.y() + frame);
}

}  // namespace desktop
