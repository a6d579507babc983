// The Qt window that shows one of the layer's open dialogs, laid out from its
// template in dialog units and placed as the real dialog manager places it.
// Clicks go to the layer as control clicks; the keyboard (Enter, Escape, Tab,
// arrows, mnemonics) goes to the layer's dialog manager, whose focus the
// widgets show; the close button sends WM_CLOSE. The dialog ends only when
// the layer ends it.
#pragma once

#include <vector>

#include <QDialog>

#include <windows.h>

namespace desktop {

class DialogWidget : public QDialog {
public:
    DialogWidget(HWND dialog, QWidget* owner);

    HWND handle() const { return dialog_; }
    void refreshTitle();
    // Shows the layer's check mark of one control.
    void refreshControl(int controlId);
    void refreshChecks();
    // Gives the keyboard focus to the control the layer's focus is on.
    void refreshFocus(bool byKeyboard);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

private:
    void buildControls();
    void markDefaultButton();
    void place(QWidget* owner);
    void click(int controlId);
    bool handleKey(const QKeyEvent& key);
    int controlIndex(const QObject* widget) const;

    HWND dialog_;
    std::vector<QWidget*> controls_;  // in template order, as the layer's controls
};

}  // namespace desktop
