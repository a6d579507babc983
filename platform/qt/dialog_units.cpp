// The dialog font of a template and the conversion of dialog units to pixels.
#include "dialog_units.h"

#include <QApplication>
#include <QFontMetrics>

namespace desktop {

namespace {

// Rounds a * b / c to the nearest integer, halves away from zero.
int scaleRounded(int a, int b, int c) {
    long long product = static_cast<long long>(a) * b;
    long long half = c / 2;
    // Integer division truncates toward zero, so a negative product must subtract the half: 6 * 7
    // / 4 gives 44 / 4 = 11, and -6 gives -44 / 4 = -11, where adding would give -10.
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

QFont dialogFont(const platform::DialogResource& dialog) {
    if (dialog.fontName == nullptr || dialog.fontName[0] == '\0') return QApplication::font();
    QFont font(QString::fromLatin1(dialog.fontName));
    font.setStyleHint(QFont::SansSerif);
    // A size or weight of zero leaves the QFont default, as setPointSize needs a positive value.
    if (dialog.fontPointSize > 0) font.setPointSize(dialog.fontPointSize);
    if (dialog.fontWeight > 0) font.setWeight(static_cast<QFont::Weight>(dialog.fontWeight));
    font.setItalic(dialog.fontItalic);
    return font;
}

DialogBaseUnits dialogBaseUnits(const QFont& font) {
    QFontMetrics metrics(font);
    int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halving the doubled average rounds it over the 52 letters: 350 pixels give 13, then 14 / 2 =
    // 7.
    return DialogBaseUnits{(letters / 26 + 1) / 2, metrics.height()};
}

int horizontalPixels(const DialogBaseUnits& units, int x) {
    return scaleRounded(x, units.charWidth, 4);
}

int verticalPixels(const DialogBaseUnits& units, int y) {
    return scaleRounded(y, units.charHeight, 8);
}

QRect dialogRectToPixels(const DialogBaseUnits& units, int x, int y, int width, int height) {
    // Sizes round apart from positions, so with charWidth 6, x 1 and width 1 end at 2 + 2 = 4,
    // though horizontalPixels of 2 is 3.
    return QRect(horizontalPixels(units, x), verticalPixels(units, y), horizontalPixels(units, width),
                 verticalPixels(units, height));
}

}  // namespace desktop
