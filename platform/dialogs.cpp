// Modal dialogs from resource templates: building the dialog and its
// controls, the nested message loop until EndDialog, and the check marks of
// buttons.
#include <cstring>
#include <strings.h>

#include "layer_state.h"

namespace platform {

// Runs a modal dialog as a blocking call: DialogBoxParamA finds the template, builds a window with
// its controls, runs it and hands back the result. The window's own flags steer this: EndDialog
// sets ended, the nested loop watches ended and alive, and opened tells whether the presenter has
// been shown the dialog. Focus and check changes made before opened is set are stored without a
// notification. Controls are classified afresh from their template's class and style, while the
// current style and check mark live in the window.
ControlKind controlKind(const ControlResource& control) {
    const char* windowClass = control.windowClass != nullptr ? control.windowClass : "";
    if (strcasecmp(windowClass, "STATIC") == 0) return ControlKind::Static;
    if (strcasecmp(windowClass, "LISTBOX") == 0) return ControlKind::ListBox;
    if (strcasecmp(windowClass, "EDIT") == 0) return ControlKind::Edit;
    if (strcasecmp(windowClass, "BUTTON") != 0) return ControlKind::Other;
    // The type is a value in the low style bits, not a set of flags, so it is masked out and
    // compared whole. Button types not listed here count as Other.
    switch (control.style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
            return ControlKind::PushButton;
        case BS_DEFPUSHBUTTON:
            return ControlKind::DefaultPushButton;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return ControlKind::CheckBox;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return ControlKind::RadioButton;
        case BS_GROUPBOX:
            return ControlKind::GroupBox;
        default:
            return ControlKind::Other;
    }
}

// A group box has the BUTTON class too but is left out, since it is only a frame with a caption.
bool isButton(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::DefaultPushButton ||
           kind == ControlKind::RadioButton || kind == ControlKind::CheckBox;
}

bool takesFocus(const PlatformWindow::Control& control) {
    ControlKind kind = controlKind(*control.resource);
    return (control.style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE && kind != ControlKind::Static &&
           kind != ControlKind::GroupBox;
}

void moveFocus(PlatformWindow& dialog, HWND handle, int index) {
    // Setting the focus where it already is gives the presenter no second notification.
    if (dialog.focus == index) return;
    dialog.focus = index;
    if (dialog.opened) currentPresenter().focusChanged(handle);
}

// A radio button holds the tab stop while it is marked and loses it when it
// is not, so that Tab reaches a radio group at its marked button.
void notifyControl(PlatformWindow& dialog, HWND handle, size_t index, UINT check) {
    PlatformWindow::Control& control = dialog.controls[index];
    if (controlKind(*control.resource) == ControlKind::RadioButton)
        control.style = check == BST_CHECKED ? control.style | WS_TABSTOP : control.style & ~WS_TABSTOP;
    // The tab stop is updated before this return on purpose. A radio button that is unmarked
    // already but has WS_TABSTOP from its template must still lose it, although its mark does not
    // change and the presenter hears nothing.
    if (control.check == check) return;
    control.check = check;
    if (dialog.opened) currentPresenter().controlChanged(handle, control.resource->id);
}

namespace {

bool isCheckable(const ControlResource& control) {
    ControlKind kind = controlKind(control);
    return kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
}

HWND createDialog(const DialogResource& resource, HWND owner, DLGPROC procedure) {
    auto dialog = std::make_unique<PlatformWindow>();
    dialog->dialogProc = procedure;
    dialog->dialogTemplate = &resource;
    dialog->owner = owner;
    dialog->title = resource.caption != nullptr ? resource.caption : "";
    dialog->style = resource.style;
    dialog->visible = true;
    for (size_t i = 0; i < resource.controlCount; ++i)
        dialog->controls.push_back({&resource.controls[i], BST_UNCHECKED, resource.controls[i].style});
    // The handle is the window's own address, which stays the same when ownership moves into the
    // layer's list.
    HWND handle = dialog.get();
    layer().windows.push_back(std::move(dialog));
    return handle;
}

// Sends WM_INITDIALOG with the caller's parameter; when the procedure answers
// TRUE the first tab stop (as the procedure left the marks) takes the focus.
// Then runs the dialog until EndDialog (or its destruction, or the quit message).
void runDialog(HWND handle, PlatformWindow& dialog, LPARAM initParam) {
    Modal modal;
    modal.kind = ModalKind::Dialog;
    modal.dialog = handle;
    // The entry goes on before WM_INITDIALOG, so a message box opened by the procedure stacks
    // above this dialog. It points to a local variable and must come off before the function
    // returns.
    layer().modals.push_back(&modal);
    LRESULT defaultFocus = sendMessage(handle, WM_INITDIALOG, 0, initParam);
    // Looked up only after the procedure has run, because marking a radio button moves the tab
    // stop. When the procedure answers FALSE, the focus it chose stays.
    if (defaultFocus != FALSE && dialog.alive) dialog.focus = firstTabStop(dialog);
    // A procedure may end the dialog while handling WM_INITDIALOG; then it is never shown and no
    // loop runs.
    if (!dialog.ended && dialog.alive) {
        dialog.opened = true;
        currentPresenter().dialogOpened(handle);
        runModalLoop([&dialog] { return dialog.ended || !dialog.alive; });
    }
    layer().modals.pop_back();
}

}  // namespace

}  // namespace platform

INT_PTR WINAPI DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                               LPARAM initParam) {
    const platform::DialogResource* resource = platform::findDialogResource(templateName);
    if (resource == nullptr || dialogProc == nullptr) return -1;
    HWND handle = platform::createDialog(*resource, owner, dialogProc);
    PlatformWindow& dialog = *platform::liveWindow(handle);
    platform::runDialog(handle, dialog, initParam);
    // A dialog that was destroyed, or cut short by the quit message, has no result of its own and
    // returns 0; -1 above means it could not be created.
    INT_PTR result = dialog.ended ? dialog.result : 0;
    DestroyWindow(handle);
    // Only a dialog that was announced with dialogOpened is reported closed.
    if (dialog.opened) platform::currentPresenter().dialogClosed(handle);
    return result;
}

// Only records the end and the result. The loop in runDialog stops when it next tests the flag,
// and DialogBoxParamA then destroys the window, so the procedure can go on using it after this
// call.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    PlatformWindow* target = platform::liveDialog(dialog);
    if (target == nullptr) return FALSE;
    target->ended = true;
    target->result = result;
    return TRUE;
}

BOOL WINAPI CheckRadioButton(HWND dialog, int firstButton, int lastButton, int checkButton) {
    PlatformWindow* target = platform::liveDialog(dialog);
    if (target == nullptr) return FALSE;
    for (size_t i = 0; i < target->controls.size(); ++i) {
        const platform::ControlResource& control = *target->controls[i].resource;
        // Both ends of the id range are included. With 10 to 12 and button 11, controls 10 and 12
        // are cleared and 11 is marked; a button to check that lies outside the range leaves the
        // whole range cleared. Check boxes in the range are treated the same way.
        if (control.id < firstButton || control.id > lastButton || !platform::isCheckable(control)) continue;
        platform::notifyControl(*target, dialog, i, control.id == checkButton ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

BOOL WINAPI CheckDlgButton(HWND dialog, int button, UINT check) {
    PlatformWindow* target = platform::liveDialog(dialog);
    if (target == nullptr) return FALSE;
    for (size_t i = 0; i < target->controls.size(); ++i) {
        if (target->controls[i].resource->id != button ||
            !platform::isCheckable(*target->controls[i].resource))
            continue;
        // Only the first checkable control with this id is set, and other radio buttons of its
        // group keep their marks.
        platform::notifyControl(*target, dialog, i, check);
        return TRUE;
    }
    return FALSE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int button) {
    PlatformWindow* target = platform::liveDialog(dialog);
    if (target == nullptr) return BST_UNCHECKED;
    for (const auto& control : target->controls)
        if (control.resource->id == button) return control.check;
    // An unknown id gives the same answer as an unmarked button.
    return BST_UNCHECKED;
}
