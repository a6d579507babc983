// A top-level window of the layer as a QMainWindow: fixed size from the
// window's style and outer size, title, menu bar, drops and closing.
#include "main_window_widget.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <optional>

#include "platform/presenter.h"
#include "menu_bar.h"
#include "window_frame.h"

namespace desktop {

namespace {

// The local files a drag carries, in their order; empty if it carries
// anything else.
std::vector<std::string> droppedPaths(const QMimeData* data) {
    std::vector<std::string> paths;
    if (data == nullptr || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) return {};
        paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return paths;
}

// The program only reads a dropped file, so the drop is taken as a copy, or
// a link when the source offers no copy; never as a move, after which the
// source (a file manager) would delete the user's file.
std::optional<Qt::DropAction> safeDropAction(Qt::DropActions offered) {
    if (offered & Qt::CopyAction) return Qt::CopyAction;
    if (offered & Qt::LinkAction) return Qt::LinkAction;
    return std::nullopt;
}

// Accepts a drag or drop of local files with a safe action; else refuses it.
bool acceptFiles(QDropEvent& event, bool acceptsFiles) {
    std::optional<Qt::DropAction> action = safeDropAction(event.possibleActions());
    if (!acceptsFiles || !action || droppedPaths(event.mimeData()).empty()) {
        event.ignore();
        return false;
    }
    event.setDropAction(*action);
    event.accept();
    return true;
}

}  // namespace

MainWindowWidget::MainWindowWidget(HWND window) : window_(window) {
    platform::WindowView view = platform::windowView(window);
    setWindowFlags(topLevelFlags(view.style));
    // The layer tells no one when a window starts accepting files, so drags
    // are always looked at and checked against the window's state.
    setAcceptDrops(true);
    buildContent();
    refresh();
}

// The menu bar and below it the blank client area in the class's white.
void MainWindowWidget::buildContent() {
    platform::WindowView view = platform::windowView(window_);
    fillMenuBar(*menuBar(), window_, view.menu, actions_);
    menuBar()->setNativeMenuBar(false);
    auto* client = new QWidget(this);
    client->setAutoFillBackground(true);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, Qt::white);
    client->setPalette(palette);
    setCentralWidget(client);
    bool hasMenu = view.menu != nullptr;
    QSize size = contentSize(view.style, QSize(view.width, view.height), hasMenu,
                             hasMenu ? menuBar()->sizeHint().height() : 0);
    if (resizable(view.style))
        resize(size);
    else
        setFixedSize(size);
}

void MainWindowWidget::refresh() {
    platform::WindowView view = platform::windowView(window_);
    setWindowTitle(QString::fromLocal8Bit(view.title.c_str()));
    if (view.invalidations != invalidations_) {
        invalidations_ = view.invalidations;
        update();
    }
    if (view.visible != isVisible()) setVisible(view.visible);
}

void MainWindowWidget::refreshMenuItem(UINT command) {
    auto found = actions_.find(command);
    if (found == actions_.end()) return;
    UINT state = platform::menuItemState(platform::windowView(window_).menu, command);
    if (state != 0xFFFFFFFF) applyItemState(*found->second, state);
}

// The layer decides: its window procedure destroys the window, or not.
void MainWindowWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    platform::closeWindow(window_);
}

void MainWindowWidget::dragEnterEvent(QDragEnterEvent* event) {
    acceptFiles(*event, platform::windowView(window_).acceptsFiles);
}

void MainWindowWidget::dragMoveEvent(QDragMoveEvent* event) {
    acceptFiles(*event, platform::windowView(window_).acceptsFiles);
}

void MainWindowWidget::dropEvent(QDropEvent* event) {
    bool acceptsFiles = platform::windowView(window_).acceptsFiles;
    if (acceptFiles(*event, acceptsFiles) && !platform::dropFiles(window_, droppedPaths(event->mimeData())))
        event->ignore();
}

void MainWindowWidget::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (painted_) return;
    painted_ = true;
    // A start-up message box (no sound device) is answered instead, which
    // ends the program as well.
    if (closeWhenShown_) {
        HWND window = window_;
        QTimer::singleShot(0, [window] {
            if (!platform::answerMessageBox(IDOK)) platform::closeWindow(window);
        });
    }
}

}  // namespace desktop
