// The presenter that shows the layer's windows, menus, dialogs, message boxes
// and file dialogs as Qt 6 widgets and turns a person's actions on them into
// the layer's action functions. Needs a QApplication; runs on its thread.
#pragma once

#include <map>

#include <QPointer>

#include "platform/presenter.h"

class QAbstractEventDispatcher;
class QWidget;

namespace desktop {

class MainWindowWidget;
class DialogWidget;

class QtPresenter : public platform::Presenter {
public:
    QtPresenter();
    ~QtPresenter() override;

    // When set, the first window painted is closed again at once through the
    // layer, so that the program's start-up can be timed as a whole.
    void setCloseWhenShown(bool on) { closeWhenShown_ = on; }

    // The widget that shows a window or an open dialog, else null.
    QWidget* widgetFor(HWND window) const;

    void windowCreated(HWND window) override;
    void windowChanged(HWND window) override;
    void windowDestroyed(HWND window) override;
    void menuItemChanged(HMENU menu, UINT command) override;
    void dialogOpened(HWND dialog) override;
    void dialogClosed(HWND dialog) override;
    void controlChanged(HWND dialog, int controlId) override;
    void focusChanged(HWND dialog) override;
    void messageBoxOpened(const platform::MessageBoxRequest& request) override;
    void fileDialogOpened(const platform::FileDialogRequest& request) override;
    void waitForWork() override;
    void wake() override;

private:
    QWidget* ownerWidget(HWND owner) const;
    void dropAnsweredModals();

    QAbstractEventDispatcher* dispatcher_;
    std::map<HWND, MainWindowWidget*> windows_;
    std::map<HWND, DialogWidget*> dialogs_;
    QPointer<QWidget> messageBox_;
    QPointer<QWidget> fileDialog_;
    bool closeWhenShown_ = false;
};

}  // namespace desktop
