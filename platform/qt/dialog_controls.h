// One Qt widget per control of a dialog: push buttons, group frames, radio
// buttons, check boxes, static texts, list boxes and edit fields, placed at
// their template rectangle. Buttons do not check themselves: the layer
// decides, and the dialog shows its check marks (showCheck).
#pragma once

#include <QRect>
#include <QWidget>

#include "platform/presenter.h"

namespace desktop {

// The property holding a control's number on its widget.
inline constexpr const char* kControlProperty = "quibrelControl";

// Creates the control's widget in parent at pixel rectangle place.
QWidget* createControl(QWidget& parent, const platform::ControlView& control, const QRect& place);

// Shows the layer's check mark on a radio button or check box.
void showCheck(QWidget& widget, UINT check);

// A static text's & marks as a label shows them: "&&" is one "&", a single
// "&" marks the next letter and is dropped.
QString staticText(const std::string& text);

}  // namespace desktop
