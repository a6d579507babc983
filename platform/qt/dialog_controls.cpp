// Creates the Qt widgets for a dialog's controls from the layer's control views.
#include "dialog_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "group_frame.h"

namespace desktop {

namespace {

QString controlText(const platform::ControlView& control) {
    return QString::fromLocal8Bit(control.text.c_str());
}

// A button shows its & mnemonic but leaves the key to the layer's dialog
// manager: Qt's own mnemonic shortcut would click it even when another
// control shares the letter.
void dropQtMnemonic(QAbstractButton& button) {
    button.setShortcut(QKeySequence());
}

// Push buttons leave Enter to the dialog, which sends the default button.
QWidget* createPushButton(QWidget& parent, const platform::ControlView& control) {
    auto* button = new QPushButton(controlText(control), &parent);
    dropQtMnemonic(*button);
    button->setAutoDefault(false);
    button->setDefault(control.kind == platform::ControlKind::DefaultPushButton);
    return button;
}

QWidget* createCheckable(QAbstractButton* button, const platform::ControlView& control) {
    dropQtMnemonic(*button);
    button->setCheckable(true);
    button->setAutoExclusive(false);
    showCheck(*button, control.check);
    return button;
}

QWidget* createStatic(QWidget& parent, const platform::ControlView& control) {
    auto* label = new QLabel(staticText(control.text), &parent);
    DWORD align = control.style & 0x3;
    Qt::Alignment horizontal = align == SS_CENTER  ? Qt::AlignHCenter
                               : align == SS_RIGHT ? Qt::AlignRight
                                                   : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    label->setWordWrap(align != SS_RIGHT);
    return label;
}

QWidget* createWidget(QWidget& parent, const platform::ControlView& control) {
    switch (control.kind) {
        case platform::ControlKind::PushButton:
        case platform::ControlKind::DefaultPushButton:
            return createPushButton(parent, control);
        case platform::ControlKind::GroupBox:
            return new GroupFrame(control.text, &parent);
        case platform::ControlKind::RadioButton:
            return createCheckable(new QRadioButton(controlText(control), &parent), control);
        case platform::ControlKind::CheckBox:
            return createCheckable(new QCheckBox(controlText(control), &parent), control);
        case platform::ControlKind::ListBox:
            return new QListWidget(&parent);
        case platform::ControlKind::Edit:
            return new QLineEdit(controlText(control), &parent);
        case platform::ControlKind::Static:
        case platform::ControlKind::Other:
            break;
    }
    return createStatic(parent, control);
}

// Buttons and fields take the focus by click; Tab is the layer's, so Qt's
// tab chain is not used.
Qt::FocusPolicy focusPolicy(const platform::ControlView& control) {
    if (control.kind == platform::ControlKind::GroupBox || control.kind == platform::ControlKind::Static)
        return Qt::NoFocus;
    return Qt::ClickFocus;
}

}  // namespace

QWidget* createControl(QWidget& parent, const platform::ControlView& control, const QRect& place) {
    QWidget* widget = createWidget(parent, control);
    widget->setProperty(kControlProperty, control.id);
    widget->setGeometry(place);
    widget->setFocusPolicy(focusPolicy(control));
    widget->setEnabled((control.style & WS_DISABLED) == 0);
    widget->setVisible((control.style & WS_VISIBLE) != 0);
    if (control.kind == platform::ControlKind::GroupBox) widget->lower();
    return widget;
}

void showCheck(QWidget& widget, UINT check) {
    auto* button = dynamic_cast<QAbstractButton*>(&widget);
    if (button != nullptr && button->isCheckable()) button->setChecked(check == BST_CHECKED);
}

QString staticText(const std::string& text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        else if (text[i] == '&')
            continue;
        shown += text[i];
    }
    return QString::fromLocal8Bit(shown.c_str());
}

}  // namespace desktop
