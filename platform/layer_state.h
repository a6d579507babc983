// The layer's own state records (windows, menus, dialogs, drops, classes and
// the stack of open modal things) and the internal helpers the service files
// share. Everything here belongs to the GUI thread; only the message queue
// (message_queue.cpp) is shared with other threads.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>
#include "platform/presenter.h"
#include "platform/resources.h"

struct PlatformMenu {
    struct Item {
        std::string text;
        UINT id = 0;
        UINT state = 0;
        bool separator = false;
        std::unique_ptr<PlatformMenu> popup;
    };
    std::vector<Item> items;
};

struct PlatformWindow {
    std::string className;
    WNDPROC windowProc = nullptr;
    DLGPROC dialogProc = nullptr;  // set for dialogs, which have no class
    std::string title;
    HWND owner = nullptr;
    DWORD style = 0;
    bool visible = false;
    bool acceptsFiles = false;
    bool alive = true;
    bool destroying = false;
    std::unique_ptr<PlatformMenu> ownedMenu;
    HMENU menu = nullptr;
    int invalidations = 0;
    bool lastInvalidateWhole = false;
    bool lastInvalidateErase = false;
    int width = 0;  // outer size as created
    int height = 0;

    // Dialogs only.
    struct Control {
        const platform::ControlResource* resource;
        UINT check;
        DWORD style;  // the template's, as the control changes it (a radio button's tab stop)
    };
    const platform::DialogResource* dialogTemplate = nullptr;
    std::vector<Control> controls;
    int focus = -1;       // the control with the keyboard focus, by index; -1: none
    bool opened = false;  // shown to the presenter (after WM_INITDIALOG)
    bool ended = false;
    INT_PTR result = 0;
};

struct PlatformDrop {
    std::vector<std::string> paths;
};

namespace platform {

struct WindowClass {
    std::string name;
    WNDPROC procedure;
    std::string menuName;
    int menuId;
    bool menuById;
    bool hasMenu;
};

// One open modal thing; lives in the frame of the call that opened it.
struct Modal {
    ModalKind kind = ModalKind::None;
    HWND dialog = nullptr;
    MessageBoxRequest box{};
    FileDialogRequest file{};
    bool answered = false;
    int boxResult = 0;
    std::optional<std::string> path;  // file dialog answer; empty when cancelled
};

struct LayerState {
    std::vector<WindowClass> classes;
    std::vector<std::unique_ptr<PlatformWindow>> windows;  // every window since the last reset
    std::vector<std::unique_ptr<PlatformDrop>> drops;      // drops not yet finished
    std::vector<Modal*> modals;                            // innermost last
};

LayerState& layer();
// The window behind a handle, or null if it is unknown or destroyed.
PlatformWindow* liveWindow(HWND window);
PlatformWindow* liveDialog(HWND dialog);
Modal* topModal();

// Builds a window's menu from a menu resource.
std::unique_ptr<PlatformMenu> buildMenu(const MenuResource& resource);
// Finds an item by command number through all submenus.
PlatformMenu::Item* findMenuItem(PlatformMenu* menu, UINT command);
bool isLiveMenu(HMENU menu);

// Calls the window's or dialog's procedure at once, as SendMessage would.
LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the next message without waiting; the pending quit comes last.
bool takeMessage(MSG& msg);
void clearMessageQueue();
// Delivers messages (waiting through the presenter) until done() holds. On
// the quit message it posts the quit again for the outer loop and returns false.
bool runModalLoop(const std::function<bool()>& done);

ControlKind controlKind(const ControlResource& control);
bool isButton(ControlKind kind);  // push button, radio button or check box
// Visible, enabled and of a kind that takes the keyboard focus (not a static
// text or a group frame).
bool takesFocus(const PlatformWindow::Control& control);
// The dialog on top of the modal stack, the only one that takes input; else null.
PlatformWindow* usableDialog(HWND dialog);
// Sets a control's check mark as the control's own BM_SETCHECK does, and tells
// the presenter of a change it can see.
void notifyControl(PlatformWindow& dialog, HWND handle, size_t index, UINT check);
// Moves the keyboard focus to a control (index, or -1 for none) and tells the presenter.
void moveFocus(PlatformWindow& dialog, HWND handle, int index);
// A click on a button: an automatic button changes its own mark, then the
// dialog procedure receives WM_COMMAND with BN_CLICKED.
void pressButton(PlatformWindow& dialog, HWND handle, size_t index);
// The control the real dialog manager focuses first: the first tab stop, or -1.
int firstTabStop(const PlatformWindow& dialog);

}  // namespace platform
