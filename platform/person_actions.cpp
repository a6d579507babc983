// A person's actions, as a presenter reports them: each becomes the messages
// the real system would produce, or nothing where a person could not act so.
#include "layer_state.h"

namespace platform {

namespace {

// A top-level window takes input only while no modal thing is open.
PlatformWindow* usableWindow(HWND window) {
    PlatformWindow* target = liveWindow(window);
    return target != nullptr && target->dialogTemplate == nullptr && topModal() == nullptr ? target : nullptr;
}

// The radio buttons of a group: from the WS_GROUP control at or before the
// clicked one up to the next WS_GROUP control.
void checkInGroup(PlatformWindow& dialog, HWND handle, size_t clicked) {
    auto startsGroup = [&](size_t i) { return (dialog.controls[i].resource->style & WS_GROUP) != 0; };
    size_t first = clicked;
    while (first > 0 && !startsGroup(first)) --first;
    size_t end = clicked + 1;
    while (end < dialog.controls.size() && !startsGroup(end)) ++end;
    for (size_t i = first; i < end; ++i)
        if (i != clicked && controlKind(*dialog.controls[i].resource) == ControlKind::RadioButton)
            notifyControl(dialog, handle, i, BST_UNCHECKED);
    notifyControl(dialog, handle, clicked, BST_CHECKED);
}

// What an automatic button does to its own mark before it reports the click.
void toggleAutomatic(PlatformWindow& dialog, HWND handle, size_t index) {
    UINT check = dialog.controls[index].check;
    switch (dialog.controls[index].resource->style & BS_TYPEMASK) {
        case BS_AUTORADIOBUTTON:
            checkInGroup(dialog, handle, index);
            break;
        case BS_AUTOCHECKBOX:
            notifyControl(dialog, handle, index, check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            break;
        case BS_AUTO3STATE:
            notifyControl(dialog, handle, index, (check + 1) % 3);
            break;
        default:
            break;
    }
}

LPARAM commandFor(int id) {
    return static_cast<LPARAM>(MAKEWPARAM(id, BN_CLICKED));
}

}  // namespace

// Only the dialog on top of the modal stack takes input.
PlatformWindow* usableDialog(HWND dialog) {
    Modal* modal = topModal();
    return modal != nullptr && modal->kind == ModalKind::Dialog && modal->dialog == dialog
               ? liveDialog(dialog)
               : nullptr;
}

void pressButton(PlatformWindow& dialog, HWND handle, size_t index) {
    int id = dialog.controls[index].resource->id;
    toggleAutomatic(dialog, handle, index);
    sendMessage(handle, WM_COMMAND, static_cast<WPARAM>(commandFor(id)), 0);
}

bool clickMenuItem(HWND window, UINT command) {
    PlatformWindow* target = usableWindow(window);
    if (target == nullptr || target->menu == nullptr) return false;
    sendMessage(window, WM_INITMENU, reinterpret_cast<WPARAM>(target->menu), 0);
    target = usableWindow(window);  // the procedure may have closed it
    if (target == nullptr || target->menu == nullptr) return false;
    PlatformMenu::Item* item = findMenuItem(target->menu, command);
    if (item == nullptr || (item->state & (MF_GRAYED | MF_DISABLED)) != 0) return false;
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return true;
}

// The mouse press gives the button the focus; the release clicks it.
bool clickControl(HWND dialog, int controlId) {
    PlatformWindow* target = usableDialog(dialog);
    if (target == nullptr) return false;
    for (size_t i = 0; i < target->controls.size(); ++i) {
        const ControlResource& control = *target->controls[i].resource;
        if (control.id != controlId || (target->controls[i].style & WS_DISABLED) != 0) continue;
        if (!isButton(controlKind(control))) continue;
        moveFocus(*target, dialog, static_cast<int>(i));
        pressButton(*target, dialog, i);
        return true;
    }
    return false;
}

bool focusControl(HWND dialog, size_t index) {
    PlatformWindow* target = usableDialog(dialog);
    if (target == nullptr || index >= target->controls.size() || !takesFocus(target->controls[index]))
        return false;
    moveFocus(*target, dialog, static_cast<int>(index));
    return true;
}

bool pressEnter(HWND dialog) {
    PlatformWindow* target = usableDialog(dialog);
    if (target == nullptr) return false;
    int id = IDOK;
    for (const auto& control : target->controls)
        if (controlKind(*control.resource) == ControlKind::DefaultPushButton) {
            id = control.resource->id;
            break;
        }
    sendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(commandFor(id)), 0);
    return true;
}

bool pressEscape(HWND dialog) {
    if (usableDialog(dialog) == nullptr) return false;
    sendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(commandFor(IDCANCEL)), 0);
    return true;
}

bool closeDialog(HWND dialog) {
    if (usableDialog(dialog) == nullptr) return false;
    sendMessage(dialog, WM_CLOSE, 0, 0);
    return true;
}

bool closeWindow(HWND window) {
    if (usableWindow(window) == nullptr) return false;
    sendMessage(window, WM_CLOSE, 0, 0);
    return true;
}

}  // namespace platform
