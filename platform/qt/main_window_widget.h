// The Qt window that shows one of the layer's top-level windows: its title,
// its menu as a menu bar above a blank white client area, files dropped on
// it and the close button, all passed on to the layer.
#pragma once

#include <map>

#include <QMainWindow>

#include <windows.h>

class QAction;

namespace desktop {

class MainWindowWidget : public QMainWindow {
public:
    explicit MainWindowWidget(HWND window);

    HWND handle() const { return window_; }
    // Shows the layer's title and visibility, and repaints.
    void refresh();
    void refreshMenuItem(UINT command);
    // The first paint closes the window again through the layer (or answers
    // the message box that keeps it from closing).
    void setCloseWhenShown(bool on) { closeWhenShown_ = on; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildContent();

    HWND window_;
    std::map<UINT, QAction*> actions_;
    int invalidations_ = 0;
    bool closeWhenShown_ = false;
    bool painted_ = false;
};

}  // namespace desktop
