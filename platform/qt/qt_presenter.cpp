// The Qt presenter: keeps one widget per window and open dialog of the layer,
// opens Qt dialogs for its modal requests, and waits in Qt's event dispatcher.
#include "platform/qt/qt_presenter.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include "dialog_widget.h"
#include "main_window_widget.h"
#include "modal_requests.h"

namespace desktop {

QtPresenter::QtPresenter() : dispatcher_(QAbstractEventDispatcher::instance(QThread::currentThread())) {}

QtPresenter::~QtPresenter() {
    for (auto& [handle, dialog] : dialogs_) delete dialog;
    for (auto& [handle, window] : windows_) delete window;
}

QWidget* QtPresenter::widgetFor(HWND window) const {
    if (auto found = windows_.find(window); found != windows_.end()) return found->second;
    if (auto found = dialogs_.find(window); found != dialogs_.end()) return found->second;
    return nullptr;
}

// A box or dialog without an owner is a window of its own.
QWidget* QtPresenter::ownerWidget(HWND owner) const {
    return owner != nullptr ? widgetFor(owner) : nullptr;
}

void QtPresenter::windowCreated(HWND window) {
    if (platform::windowView(window).isDialog || windows_.count(window) != 0) return;
    auto* widget = new MainWindowWidget(window);
    widget->setCloseWhenShown(closeWhenShown_);
    windows_[window] = widget;
}

void QtPresenter::windowChanged(HWND window) {
    if (auto found = windows_.find(window); found != windows_.end()) found->second->refresh();
    if (auto found = dialogs_.find(window); found != dialogs_.end()) found->second->refreshTitle();
}

void QtPresenter::windowDestroyed(HWND window) {
    auto found = windows_.find(window);
    if (found == windows_.end()) return;
    found->second->hide();
    found->second->deleteLater();
    windows_.erase(found);
}

void QtPresenter::menuItemChanged(HMENU menu, UINT command) {
    for (auto& [handle, widget] : windows_) {
        if (platform::windowView(handle).menu == menu) widget->refreshMenuItem(command);
    }
}

void QtPresenter::dialogOpened(HWND dialog) {
    auto* widget = new DialogWidget(dialog, ownerWidget(platform::windowView(dialog).owner));
    dialogs_[dialog] = widget;
    if (platform::windowView(dialog).visible) widget->show();
    widget->refreshFocus(false);
}

void QtPresenter::dialogClosed(HWND dialog) {
    auto found = dialogs_.find(dialog);
    if (found == dialogs_.end()) return;
    found->second->hide();
    found->second->deleteLater();
    dialogs_.erase(found);
}

void QtPresenter::controlChanged(HWND dialog, int controlId) {
    if (auto found = dialogs_.find(dialog); found != dialogs_.end()) found->second->refreshControl(controlId);
}

void QtPresenter::focusChanged(HWND dialog) {
    if (auto found = dialogs_.find(dialog); found != dialogs_.end()) found->second->refreshFocus(true);
}

void QtPresenter::messageBoxOpened(const platform::MessageBoxRequest& request) {
    messageBox_ = openMessageBox(request, ownerWidget(request.owner));
}

void QtPresenter::fileDialogOpened(const platform::FileDialogRequest& request) {
    fileDialog_ = openFileDialog(request, ownerWidget(request.owner));
}

// Qt dialogs whose request the layer no longer holds (it ended them itself)
// go away.
void QtPresenter::dropAnsweredModals() {
    if (messageBox_ != nullptr && platform::activeMessageBox() == nullptr) messageBox_->deleteLater();
    if (fileDialog_ != nullptr && platform::activeFileDialog() == nullptr) fileDialog_->deleteLater();
}

// Deferred deletions are run here by hand: the layer's loops, not Qt's, drive
// the program, so Qt never reaches a loop level that would run them.
void QtPresenter::waitForWork() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    dropAnsweredModals();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtPresenter::wake() {
    if (dispatcher_ != nullptr) dispatcher_->wakeUp();
}

}  // namespace desktop
