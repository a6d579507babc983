// A Qt menu bar built from the layer's menu of a window: popups, items with
// their & mnemonics, separators, grayed and checked items. Triggering an item
// clicks it through the layer, which opens the menu (WM_INITMENU) and posts
// the command.
#pragma once

#include <map>

#include <QAction>
#include <QMenuBar>

#include <windows.h>

namespace desktop {

// The property holding an item's command number on its action.
inline constexpr const char* kCommandProperty = "quibrelCommand";

// Adds the menu's entries to bar; actions receives each item's action by
// command number.
void fillMenuBar(QMenuBar& bar, HWND window, HMENU menu, std::map<UINT, QAction*>& actions);

// Shows an item's MF_GRAYED / MF_DISABLED / MF_CHECKED state on its action.
void applyItemState(QAction& action, UINT state);

}  // namespace desktop
