// Dialog units: a template's coordinates scale with its font, a quarter of
// the font's average character width across and an eighth of its height down.
#pragma once

#include <QFont>
#include <QRect>

#include "platform/resources.h"

namespace desktop {

struct DialogBaseUnits {
    int charWidth;   // average width of the letters A-Z and a-z, rounded
    int charHeight;  // the font's line height
};

// The template's font: its face (a sans-serif stand-in when the face is not
// installed), point size, weight and slant; the application font without one.
QFont dialogFont(const platform::DialogResource& dialog);
DialogBaseUnits dialogBaseUnits(const QFont& font);

// x * charWidth / 4 and y * charHeight / 8, rounded to the nearest pixel.
int horizontalPixels(const DialogBaseUnits& units, int x);
int verticalPixels(const DialogBaseUnits& units, int y);
QRect dialogRectToPixels(const DialogBaseUnits& units, int x, int y, int width, int height);

}  // namespace desktop
