// Widget lookups and person-like input for the desktop session tests.
#include "tests/desktop/widget_finder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QPixmap>
#include <QRadioButton>
#include <QTest>

#include "platform/presenter.h"
#include "platform/qt/dialog_controls.h"
#include "platform/qt/menu_bar.h"

namespace {

// Gives the first visible top-level widget that is a Widget, or null. The visibility test matters
// because Qt also lists hidden top-level widgets, so a dialog that was closed but not destroyed
// would otherwise be found.
template <typename Widget>
Widget* visibleTopLevel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* found = dynamic_cast<Widget*>(widget);
        if (found != nullptr && found->isVisible()) return found;
    }
    return nullptr;
}

}  // namespace

QMainWindow* mainWindowWidget(const desktop::QtPresenter& presenter) {
    std::vector<HWND> windows = platform::topLevelWindows();
    // The first window in the platform's list is taken as the main one; the cast turns any other
    // kind of widget into null.
    return windows.empty() ? nullptr : dynamic_cast<QMainWindow*>(presenter.widgetFor(windows.front()));
}

QAction* menuAction(const desktop::QtPresenter& presenter, unsigned command) {
    QMainWindow* window = mainWindowWidget(presenter);
    if (window == nullptr) return nullptr;
    for (QAction* action : window->menuBar()->findChildren<QAction*>()) {
        // An action without the property converts to 0, so a search for command 0 would match the
        // first unmarked action.
        if (action->property(desktop::kCommandProperty).toUInt() == command) return action;
    }
    return nullptr;
}

QWidget* openDialogWidget(const desktop::QtPresenter& presenter) {
    HWND dialog = platform::activeDialog();
    QWidget* widget = dialog != nullptr ? presenter.widgetFor(dialog) : nullptr;
    return widget != nullptr && widget->isVisible() ? widget : nullptr;
}

QWidget* controlWidget(QWidget* dialog, int controlId) {
    if (dialog == nullptr) return nullptr;
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        QVariant id = child->property(desktop::kControlProperty);
        // The validity check keeps widgets without the property from converting to 0 and matching
        // control 0.
        if (id.isValid() && id.toInt() == controlId) return child;
    }
    return nullptr;
}

QFileDialog* openFileDialog() {
    return visibleTopLevel<QFileDialog>();
}
QMessageBox* openMessageBox() {
    return visibleTopLevel<QMessageBox>();
}

void clickButton(QWidget* button) {
    bool checkMark =
        dynamic_cast<QRadioButton*>(button) != nullptr || dynamic_cast<QCheckBox*>(button) != nullptr;
    // The mark sits at the left edge, while the middle of a wide check box can lie beyond its
    // clickable part. A box 20 pixels high is clicked at (6, 10).
    QPoint where = checkMark ? QPoint(6, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, where);
}

void pressKey(QWidget* window, Qt::Key key) {
    // The window itself gets the key when nothing inside it has had the focus.
    QWidget* focus = window->focusWidget();
    QTest::keyClick(focus != nullptr ? focus : window, key);
}

bool saveScreenshot(QWidget* widget, const std::string& path) {
    return widget != nullptr && widget->grab().save(QString::fromStdString(path), "PNG");
}
