// The seam between the layer and whatever shows it to a person. The layer keeps
// all state (windows, titles, menus, dialogs, open modal things) and runs every
// message loop; a presenter shows that state, turns a person's actions into
// calls of the action functions below, and blocks in waitForWork() while the
// program has nothing to do. Everything here runs on the GUI thread except
// Presenter::wake(), which PostMessageA calls from any thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <windows.h>
#include "platform/resources.h"

namespace platform {

struct MessageBoxRequest {
    HWND owner;
    std::string text;
    std::string caption;  // "Error" when the program passed none
    UINT flags;
};

struct FileDialogRequest {
    bool save;  // GetSaveFileNameA rather than GetOpenFileNameA
    HWND owner;
    std::vector<std::pair<std::string, std::string>> filters;  // (description, pattern)
    DWORD filterIndex;
    DWORD maxFile;  // size of the program's buffer, terminator included
    bool hasTitle;
    std::string title;
    DWORD flags;
    std::string defaultExtension;
    bool bufferEmptied;       // the buffer held an empty string on entry
    std::string initialFile;  // what it held otherwise
};

// What a presenter is told and asked. Notifications have empty defaults.
// A modal request (message box, file dialog) stays open, while the layer keeps
// delivering posted messages, until the presenter answers it with
// answerMessageBox / answerFileDialog / cancelFileDialog; answering from inside
// the notification is allowed.
class Presenter {
public:
    virtual ~Presenter() = default;

    virtual void windowCreated(HWND) {}
    virtual void windowChanged(HWND) {}  // title, visibility, repaint request
    virtual void windowDestroyed(HWND) {}
    virtual void menuItemChanged(HMENU, UINT /*command*/) {}
    virtual void dialogOpened(HWND /*dialog*/) {}  // after WM_INITDIALOG
    virtual void dialogClosed(HWND /*dialog*/) {}
    virtual void controlChanged(HWND /*dialog*/, int /*controlId*/) {}
    virtual void focusChanged(HWND /*dialog*/) {}  // see dialogFocus

    virtual void messageBoxOpened(const MessageBoxRequest& request) = 0;
    virtual void fileDialogOpened(const FileDialogRequest& request) = 0;

    // Called by a message loop whose queue is empty: return once something was
    // posted (wake) or a person acted. Returning with nothing done is allowed;
    // the loop simply asks again.
    virtual void waitForWork() = 0;
    // Called from any thread after a message was posted. A wake that comes
    // before the next waitForWork must make that wait return at once.
    virtual void wake() = 0;
};

// Installs the presenter the layer talks to; null restores the built-in one,
// which waits on a condition variable, answers message boxes with IDOK and
// cancels file dialogs. The presenter must outlive its installation.
void installPresenter(Presenter* presenter);
Presenter& currentPresenter();

// Forgets every window, class, menu, dialog, drop and queued message, and the
// pending quit, so that another test can run in the same process. Resource
// tables and the installed presenter stay.
void resetPlatform();

// Runs the program: installs presenter, calls WinMain with a fresh instance
// handle, the command line joined from argv[1..] and SW_SHOWDEFAULT, and
// returns its result.
int platformMain(int argc, char** argv, Presenter& presenter);
HINSTANCE programInstance();

// ---- A person's actions. Each returns false, doing nothing, where a person
// could not act so: a destroyed window, an item or control that does not exist
// or is grayed, a window below an open modal dialog, a window that does not
// accept files.

// Opens the menu bar (WM_INITMENU with the HMENU, sent) and, if the item is
// enabled, posts WM_COMMAND with the command number.
bool clickMenuItem(HWND window, UINT command);
// Clicks a dialog control: it takes the keyboard focus, an automatic radio
// button becomes checked and the other radio buttons of its group unchecked,
// an automatic check box flips, then WM_COMMAND (id, BN_CLICKED) is sent to
// the dialog procedure. Static texts and group frames take no clicks.
bool clickControl(HWND dialog, int controlId);
// Puts the keyboard focus on a control, by its index in dialogControls (a
// mouse press that is not a click). Static texts and group frames take none.
bool focusControl(HWND dialog, size_t index);

// Keys in a dialog, handled as the real dialog manager does. A group of
// controls runs from a control with WS_GROUP up to the next one; only
// visible, enabled controls other than static texts and group frames take the
// focus.
// Tab (backward: Shift+Tab) moves the focus to the next (previous) control
// with WS_TABSTOP, wrapping; a radio button holds the tab stop while it is
// checked, so Tab stops once per radio group, on its checked button.
bool pressTab(HWND dialog, bool backward);
// Right or Down (forward), Left or Up (backward) move the focus to the
// next (previous) control of the focused one's group, in template order,
// wrapping within the group; an automatic radio button that receives the
// focus so and is not checked is clicked. False, doing nothing, when the
// focused control takes arrow keys itself (list box, edit field).
bool pressArrow(HWND dialog, bool forward);
// A mnemonic (the letter after a single & in a control's text, either case):
// Alt+key, or the key alone when the focused control takes no characters
// (alt false). The search starts after the focused control. When one control
// has it, a button takes the focus and is clicked, a static text or group
// frame passes the focus to the next tab stop; when several have it, the
// focus moves to the next of them and nothing is clicked. False when no
// control has it (or the key alone goes to a list box or edit field).
bool pressMnemonic(HWND dialog, char key, bool alt);
bool pressEnter(HWND dialog);   // WM_COMMAND with the default button's id (IDOK if none)
bool pressEscape(HWND dialog);  // WM_COMMAND with IDCANCEL
bool closeDialog(HWND dialog);  // WM_CLOSE to the dialog procedure
bool closeWindow(HWND window);  // WM_CLOSE to the window procedure
// Posts WM_DROPFILES with an HDROP holding the paths.
bool dropFiles(HWND window, const std::vector<std::string>& paths);
// Answers the topmost modal request; false if it is of another kind.
bool answerMessageBox(int result);
bool answerFileDialog(const std::string& path);
bool cancelFileDialog();

// ---- Read-only views of the state, for presenters and tests.

struct WindowView {
    std::string className;
    std::string title;
    DWORD style;
    bool visible;
    bool acceptsFiles;
    bool isDialog;
    HMENU menu;
    int invalidations;         // InvalidateRect calls so far
    bool lastInvalidateWhole;  // the last one named no rectangle
    bool lastInvalidateErase;
    int width = 0;  // outer size as created, in pixels
    int height = 0;
    HWND owner = nullptr;  // a dialog's owner, a window's parent
};

struct MenuItemView {
    std::string text;  // with its & mnemonic marks
    UINT id;
    UINT state;  // MF_GRAYED / MF_DISABLED / MF_CHECKED bits
    bool separator;
    HMENU popup;  // the submenu of a popup, else null
};

enum class ControlKind {
    PushButton,
    DefaultPushButton,
    GroupBox,
    RadioButton,
    CheckBox,
    Static,
    ListBox,
    Edit,
    Other
};

struct ControlView {
    int id;
    ControlKind kind;
    std::string text;
    int x, y, width, height;
    DWORD style;  // as the control holds it now (a radio button's tab stop follows its mark)
    UINT check;   // BST_CHECKED or BST_UNCHECKED
};

enum class ModalKind { None, Dialog, MessageBox, FileDialog };

bool isWindow(HWND window);
std::vector<HWND> topLevelWindows();  // live, non-dialog windows in creation order
WindowView windowView(HWND window);
std::vector<MenuItemView> menuItems(HMENU menu);
// State bits of an item searched by command through all submenus, or
// 0xFFFFFFFF when there is none.
UINT menuItemState(HMENU menu, UINT command);

const DialogResource* dialogTemplate(HWND dialog);
// In template order; several controls may share one id (group frames: -1).
std::vector<ControlView> dialogControls(HWND dialog);
// The index in dialogControls of the control with the keyboard focus; -1
// when no control has it (the dialog itself takes the keys).
int dialogFocus(HWND dialog);
ModalKind activeModalKind();
HWND activeDialog();  // the dialog on top of the modal stack, else null
const MessageBoxRequest* activeMessageBox();
const FileDialogRequest* activeFileDialog();

}  // namespace platform
