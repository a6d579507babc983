// The keyboard in a dialog as the real dialog manager handles it: Tab between
// tab stops, arrow keys within a group of controls, and mnemonics.
#include <cctype>

#include "layer_state.h"

namespace platform {

namespace {

using Controls = std::vector<PlatformWindow::Control>;

bool isTabStop(const PlatformWindow::Control& control) {
    return (control.style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE);
}

bool startsGroup(const PlatformWindow::Control& control) {
    return (control.style & WS_GROUP) != 0;
}

// The control `step` places after `from` (before it when backward), cycling
// through the indices [first, end); from -1 the search starts at the range's
// first (last) control. The first one accepted is returned, `from` itself
// last of all; -1 when none is.
template <typename Accept>
int cycle(int first, int end, int from, bool backward, Accept accept) {
    int count = end - first;
    if (count <= 0) return -1;
    int start = from >= 0 ? from : (backward ? first : end - 1);
    for (int step = 1; step <= count; ++step) {
        int offset = (start - first + (backward ? count - step : step)) % count;
        if (accept(first + offset)) return first + offset;
    }
    return -1;
}

int nextTabStop(const Controls& controls, int from, bool backward) {
    return cycle(0, static_cast<int>(controls.size()), from, backward,
                 [&](int i) { return isTabStop(controls[i]); });
}

// The group of a control: from the WS_GROUP control at or before it (or the
// first control) up to the next WS_GROUP control.
int nextInGroup(const Controls& controls, int from, bool forward) {
    int first = from;
    while (first > 0 && !startsGroup(controls[first])) --first;
    int end = from + 1;
    while (end < static_cast<int>(controls.size()) && !startsGroup(controls[end])) ++end;
    return cycle(first, end, from, !forward, [&](int i) { return takesFocus(controls[i]); });
}

bool takesKeys(const PlatformWindow::Control& control) {
    ControlKind kind = controlKind(*control.resource);
    return kind == ControlKind::ListBox || kind == ControlKind::Edit;
}

// The letter after the first single & of a control's text, upper-cased; 0 for
// none. "&&" stands for "&"; static texts with SS_NOPREFIX show every & as is.
char mnemonicOf(const PlatformWindow::Control& control) {
    const ControlResource& resource = *control.resource;
    if (controlKind(resource) == ControlKind::Static && (control.style & SS_NOPREFIX) != 0) return 0;
    const char* text = resource.text != nullptr ? resource.text : "";
    for (const char* p = text; p[0] != '\0' && p[1] != '\0'; ++p) {
        if (p[0] != '&') continue;
        if (p[1] != '&') return static_cast<char>(std::toupper(static_cast<unsigned char>(p[1])));
        ++p;
    }
    return 0;
}

bool answersMnemonic(const PlatformWindow::Control& control, char key) {
    if ((control.style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) return false;
    ControlKind kind = controlKind(*control.resource);
    bool labelled = isButton(kind) || kind == ControlKind::Static || kind == ControlKind::GroupBox;
    return labelled && mnemonicOf(control) == key;
}

// A control found by its mnemonic takes the focus; a label, which takes
// none, passes it on to the next tab stop after it.
void focusFound(PlatformWindow& dialog, HWND handle, int index) {
    int next = takesFocus(dialog.controls[index]) ? index : nextTabStop(dialog.controls, index, false);
    if (next >= 0) moveFocus(dialog, handle, next);
}

}  // namespace

int firstTabStop(const PlatformWindow& dialog) {
    return nextTabStop(dialog.controls, -1, false);
}

bool pressTab(HWND dialog, bool backward) {
    PlatformWindow* target = usableDialog(dialog);
    if (target == nullptr) return false;
    int next = nextTabStop(target->controls, target->focus, backward);
    if (next >= 0) moveFocus(*target, dialog, next);
    return true;
}

bool pressArrow(HWND dialog, bool forward) {
    PlatformWindow* target = usableDialog(dialog);
    if (target == nullptr) return false;
    int focus = target->focus;
    if (focus < 0) return true;
    if (takesKeys(target->controls[focus])) return false;
    int next = nextInGroup(target->controls, focus, forward);
    if (next < 0 || next == focus) return true;
    moveFocus(*target, dialog, next);
    const PlatformWindow::Control& landed = target->controls[next];
    if ((landed.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
        controlKind(*landed.resource) == ControlKind::RadioButton && landed.check != BST_CHECKED)
        pressButton(*target, dialog, static_cast<size_t>(next));
    return true;
}

bool pressMnemonic(HWND dialog, char key, bool alt) {
    PlatformWindow* target = usableDialog(dialog);
    if (target == nullptr) return false;
    if (!alt && target->focus >= 0 && takesKeys(target->controls[target->focus])) return false;
    char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    if (wanted == 0) return false;
    const Controls& controls = target->controls;
    auto answers = [&](int i) { return answersMnemonic(controls[i], wanted); };
    int count = static_cast<int>(controls.size());
    int found = cycle(0, count, target->focus, false, answers);
    if (found < 0) return false;
    int others = 0;
    for (int i = 0; i < count; ++i) others += i != found && answers(i);
    focusFound(*target, dialog, found);
    // Only a button that alone has the mnemonic is clicked.
    if (others == 0 && isButton(controlKind(*controls[found].resource)))
        pressButton(*target, dialog, static_cast<size_t>(found));
    return true;
}

}  // namespace platform
