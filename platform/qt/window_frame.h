// What a window style means for a Qt window: the title-bar buttons it offers,
// whether a person can resize it, and how much of its outer size the frame
// and caption take, by the frame metrics of the classic desktop it mimics.
#pragma once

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

}  // namespace desktop
