// Where a window saved on another screen (or a larger one) comes back: on
// the screen it opens on, wholly visible.
#pragma once

#include <QRect>

// frame: the window with its frame, as saved; available: the screen's area
// free of panels. The frame is made no larger than the area, then moved
// the least that puts it wholly inside.
QRect fittedToScreen(const QRect& frame, const QRect& available);
