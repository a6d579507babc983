// What a window style means for a Qt window: the title-bar buttons it offers,
// whether a person can resize it, and how much of its outer size the frame
// and caption take, by the frame metrics of the classic desktop it mimics.
#pragma once

#include <QFont>
#include <QPoint>
#include <QString>
#include <QSize>
#include <Qt>

#include <windows.h>

namespace desktop {

// Frame widths and bar heights, in pixels, of the classic look.
inline constexpr int kFixedFrame = 3;
inline constexpr int kSizingFrame = 4;
inline constexpr int kCaptionHeight = 19;
inline constexpr int kMenuBarHeight = 19;

Qt::WindowFlags topLevelFlags(DWORD style);
Qt::WindowFlags dialogFlags(DWORD style);
bool resizable(DWORD style);

// The size of Qt's content (menu bar included) for a window of the given outer
// size: the outer size less frame and caption. The client area below the menu
// bar keeps what the classic menu bar leaves of it, and the menu bar gets the
// height Qt's style needs.
QSize contentSize(DWORD style, QSize outer, bool hasMenu, int qtMenuBarHeight);

// What a window manager's title bar takes besides the title text: the
// window's icon and up to three buttons, and a margin at either end.
inline constexpr int kTitleBarButtonWidth = 28;
inline constexpr int kTitleBarMargin = 8;
inline constexpr int kTitleBarAllowance = 4 * kTitleBarButtonWidth + 2 * kTitleBarMargin;

// The font window managers commonly draw titles in (the application's, bold);
// Qt cannot ask the window manager for it.
QFont titleBarFont();
// The width a window needs for its title bar to show the whole title.
int titleBarWidth(const QString& title);

// Where the client area of a window without a menu sits in its outer
// rectangle, and that rectangle's size for a given client size.
QPoint clientOffset(DWORD style);
QSize outerSize(DWORD style, QSize client);

}  // namespace desktop
