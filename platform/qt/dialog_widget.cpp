// A layer dialog as a QDialog: template font and dialog units, controls,
// placement and the keys and clicks passed on to the layer.
#include "dialog_widget.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>

#include "platform/presenter.h"
#include "dialog_controls.h"
#include "dialog_units.h"
#include "window_frame.h"

namespace desktop {

DialogWidget::DialogWidget(HWND dialog, QWidget* owner) : QDialog(owner), dialog_(dialog) {
    const platform::DialogResource* resource = platform::dialogTemplate(dialog);
    DWORD style = resource != nullptr ? resource->style : WS_CAPTION | WS_SYSMENU;
    setWindowFlags(dialogFlags(style));
    setWindowModality(Qt::ApplicationModal);
    if (resource != nullptr) setFont(dialogFont(*resource));
    DialogBaseUnits units = dialogBaseUnits(font());
    if (resource != nullptr)
        setFixedSize(horizontalPixels(units, resource->width), verticalPixels(units, resource->height));
    buildControls();
    markDefaultButton();
    refreshTitle();
    place(owner);
}

void DialogWidget::buildControls() {
    DialogBaseUnits units = dialogBaseUnits(font());
    QWidget* previous = nullptr;
    for (const platform::ControlView& control : platform::dialogControls(dialog_)) {
        QRect rect = dialogRectToPixels(units, control.x, control.y, control.width, control.height);
        QWidget* widget = createControl(*this, control, rect);
        controls_.push_back(widget);
        int id = control.id;
        if (auto* button = dynamic_cast<QAbstractButton*>(widget))
            connect(button, &QAbstractButton::clicked, this, [this, id] { click(id); });
        if (widget->focusPolicy() != Qt::NoFocus) {
            if (previous != nullptr) setTabOrder(previous, widget);
            previous = widget;
        }
    }
}

// Enter sends the default push button, or IDOK in a dialog without one: that
// button shows the default frame.
void DialogWidget::markDefaultButton() {
    QPushButton* okButton = nullptr;
    for (QWidget* widget : controls_) {
        auto* button = dynamic_cast<QPushButton*>(widget);
        if (button != nullptr && button->isDefault()) return;
        if (button != nullptr && widget->property(kControlProperty).toInt() == IDOK) okButton = button;
    }
    if (okButton != nullptr) okButton->setDefault(true);
}

// Template coordinates count from the owner's client area, below its menu
// bar; DS_CENTERMOUSE centres the dialog on the pointer and DS_CENTER on the
// owner. Window managers may still place it as they see fit.
void DialogWidget::place(QWidget* owner) {
    const platform::DialogResource* resource = platform::dialogTemplate(dialog_);
    if (resource == nullptr) return;
    QPoint half(width() / 2, height() / 2);
    if (resource->style & DS_CENTERMOUSE) {
        move(QCursor::pos() - half);
    } else if (owner != nullptr && (resource->style & DS_CENTER)) {
        move(owner->frameGeometry().center() - half);
    } else if (owner != nullptr) {
        auto* window = dynamic_cast<QMainWindow*>(owner);
        QWidget* client = window != nullptr ? window->centralWidget() : nullptr;
        QPoint origin = owner->mapToGlobal(client != nullptr ? client->pos() : QPoint());
        DialogBaseUnits units = dialogBaseUnits(font());
        move(origin + QPoint(horizontalPixels(units, resource->x), verticalPixels(units, resource->y)));
    }
}

// Qt shows the program's name in an empty title bar; a blank keeps the
// caption of a template without one empty.
void DialogWidget::refreshTitle() {
    QString title = QString::fromLocal8Bit(platform::windowView(dialog_).title.c_str());
    setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);
}

// The layer's controls come in template order, the order they were built in.
void DialogWidget::refreshControl(int controlId) {
    std::vector<platform::ControlView> views = platform::dialogControls(dialog_);
    for (size_t i = 0; i < views.size() && i < controls_.size(); ++i) {
        if (views[i].id == controlId) showCheck(*controls_[i], views[i].check);
    }
}

void DialogWidget::refreshChecks() {
    std::vector<platform::ControlView> views = platform::dialogControls(dialog_);
    for (size_t i = 0; i < views.size() && i < controls_.size(); ++i)
        showCheck(*controls_[i], views[i].check);
}

// The layer checks the buttons and calls the dialog procedure, which may end
// the dialog; the check marks then show what the layer holds.
void DialogWidget::click(int controlId) {
    QPointer<DialogWidget> self(this);
    HWND dialog = dialog_;
    platform::clickControl(dialog, controlId);
    if (self != nullptr && platform::isWindow(dialog)) refreshChecks();
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            platform::pressEnter(dialog_);
            return;
        case Qt::Key_Escape:
            platform::pressEscape(dialog_);
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    platform::closeDialog(dialog_);
}

}  // namespace desktop
