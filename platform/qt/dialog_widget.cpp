// A layer dialog as a QDialog: template font and dialog units, controls,
// placement and the keys and clicks passed on to the layer.
#include "dialog_widget.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "platform/dialog_placement.h"
#include "platform/presenter.h"
#include "dialog_controls.h"
#include "dialog_units.h"
#include "window_frame.h"

namespace desktop {

namespace {

// The screen position of a window's client area: below a main window's menu bar.
QPoint clientOrigin(QWidget* owner) {
    if (owner == nullptr) return QPoint();
    auto* window = dynamic_cast<QMainWindow*>(owner);
    QWidget* client = window != nullptr ? window->centralWidget() : nullptr;
    return owner->mapToGlobal(client != nullptr ? client->pos() : QPoint());
}

// The work area of the pointer's screen for a dialog centred on the pointer,
// else of the owner's screen.
QRect workArea(DWORD style, QWidget* owner, QPoint cursor) {
    QScreen* screen = (style & DS_CENTERMOUSE) ? QGuiApplication::screenAt(cursor) : nullptr;
    if (screen == nullptr && owner != nullptr) screen = owner->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// The character of a letter or digit key, else 0.
char mnemonicKey(const QKeyEvent& key) {
    int code = key.key();
    if (code >= Qt::Key_A && code <= Qt::Key_Z) return static_cast<char>('a' + (code - Qt::Key_A));
    if (code >= Qt::Key_0 && code <= Qt::Key_9) return static_cast<char>('0' + (code - Qt::Key_0));
    QString text = key.text();
    return text.size() == 1 && text[0].unicode() > 0x20 && text[0].unicode() < 0x7F ? text[0].toLatin1() : 0;
}

}  // namespace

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
    installEventFilter(this);
}

// Every control's keys and focus changes pass through the dialog first.
void DialogWidget::buildControls() {
    DialogBaseUnits units = dialogBaseUnits(font());
    for (const platform::ControlView& control : platform::dialogControls(dialog_)) {
        QRect rect = dialogRectToPixels(units, control.x, control.y, control.width, control.height);
        QWidget* widget = createControl(*this, control, rect);
        controls_.push_back(widget);
        widget->installEventFilter(this);
        int id = control.id;
        if (auto* button = dynamic_cast<QAbstractButton*>(widget))
            connect(button, &QAbstractButton::clicked, this, [this, id] { click(id); });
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

// The real dialog manager's placement (see dialogPosition) with the classic
// frame around the client area. The client area goes where that frame's
// client area would be; window managers may still place the window as they
// see fit.
void DialogWidget::place(QWidget* owner) {
    const platform::DialogResource* resource = platform::dialogTemplate(dialog_);
    if (resource == nullptr) return;
    QPoint origin = clientOrigin(owner);
    QPoint cursor = QCursor::pos();
    QRect area = workArea(resource->style, owner, cursor);
    DialogBaseUnits units = dialogBaseUnits(font());
    QSize outer = outerSize(resource->style, size());
    platform::DialogPlacement placement{
        resource->style,
        {horizontalPixels(units, resource->x), verticalPixels(units, resource->y)},
        outer.width(),
        outer.height(),
        owner != nullptr,
        {origin.x(), origin.y()},
        {cursor.x(), cursor.y()},
        {area.x(), area.y(), area.width(), area.height()}};
    platform::ScreenPoint position = platform::dialogPosition(placement);
    setGeometry(QRect(QPoint(position.x, position.y) + clientOffset(resource->style), size()));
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

// A focus moved by the keyboard shows the focus frame, as the keyboard cues
// of the classic desktop do.
void DialogWidget::refreshFocus(bool byKeyboard) {
    Qt::FocusReason reason = byKeyboard ? Qt::TabFocusReason : Qt::OtherFocusReason;
    int focus = platform::dialogFocus(dialog_);
    if (focus >= 0 && focus < static_cast<int>(controls_.size()))
        controls_[static_cast<size_t>(focus)]->setFocus(reason);
    else
        setFocus(reason);
}

int DialogWidget::controlIndex(const QObject* widget) const {
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i] == widget) return static_cast<int>(i);
    return -1;
}

// A person's keys and mouse focus go to the layer before Qt's own handling
// (its tab chain, its arrow keys between buttons, its mnemonics).
bool DialogWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) return handleKey(static_cast<const QKeyEvent&>(*event));
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
        int index = controlIndex(watched);
        if (index >= 0) platform::focusControl(dialog_, static_cast<size_t>(index));
    }
    return false;
}

// True when the layer took the key. Keys it leaves (a letter or arrow for an
// edit field or list box, Space for a button) go on to the widget.
bool DialogWidget::handleKey(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return platform::pressEnter(dialog_);
        case Qt::Key_Escape:
            return platform::pressEscape(dialog_);
        case Qt::Key_Tab:
            return platform::pressTab(dialog_, (key.modifiers() & Qt::ShiftModifier) != 0);
        case Qt::Key_Backtab:
            return platform::pressTab(dialog_, true);
        case Qt::Key_Left:
        case Qt::Key_Up:
            return platform::pressArrow(dialog_, false);
        case Qt::Key_Right:
        case Qt::Key_Down:
            return platform::pressArrow(dialog_, true);
        default:
            break;
    }
    char letter = mnemonicKey(key);
    if (letter == 0 || (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    bool alt = (key.modifiers() & Qt::AltModifier) != 0;
    // Alt+key is the dialog's even when no control has that mnemonic.
    return platform::pressMnemonic(dialog_, letter, alt) || alt;
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    platform::closeDialog(dialog_);
}

}  // namespace desktop
