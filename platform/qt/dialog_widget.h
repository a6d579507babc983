// The Qt window that shows one of the layer's open dialogs, laid out from its
// template in dialog units. Clicks go to the layer as control clicks, Enter
// and Escape as the default button and Cancel, the close button as WM_CLOSE;
// the dialog ends only when the layer ends it.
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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

private:
    void buildControls();
    void markDefaultButton();
    void place(QWidget* owner);
    void click(int controlId);

    HWND dialog_;
    std::vector<QWidget*> controls_;  // in template order
};

}  // namespace desktop
