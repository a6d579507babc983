// Builds the Qt menu bar from the layer's menu tree.
#include "menu_bar.h"

#include <QMenu>

#include "platform/presenter.h"

namespace desktop {

namespace {

QString itemText(const std::string& text) {
    return QString::fromLocal8Bit(text.c_str());
}

// The action is a child of target, so it is destroyed with the menu or bar that holds it.
QAction* addItem(QWidget& target, HWND window, const platform::MenuItemView& item) {
    auto* action = new QAction(itemText(item.text), &target);
    action->setProperty(kCommandProperty, item.id);
    applyItemState(*action, item.state);
    // The lambda keeps copies of the window and command, because item refers to an entry of a list
    // that is gone once the menu is built.
    UINT command = item.id;
    QObject::connect(action, &QAction::triggered, action,
                     [window, command] { platform::clickMenuItem(window, command); });
    target.addAction(action);
    return action;
}

// Calls itself for each popup with the new QMenu as target, so nested items land in the same
// actions map as top-level ones.
void addEntries(QWidget& target, HWND window, HMENU menu, std::map<UINT, QAction*>& actions) {
    for (const platform::MenuItemView& item : platform::menuItems(menu)) {
        if (item.separator) {
            auto* separator = new QAction(&target);
            separator->setSeparator(true);
            target.addAction(separator);
        } else if (item.popup != nullptr) {
            auto* popup = new QMenu(itemText(item.text), &target);
            popup->menuAction()->setEnabled((item.state & (MF_GRAYED | MF_DISABLED)) == 0);
            addEntries(*popup, window, item.popup, actions);
            target.addAction(popup->menuAction());
        } else {
            // If two items share a command number, the later one replaces the earlier in the map
            // and alone is found by it.
            actions[item.id] = addItem(target, window, item);
        }
    }
}

}  // namespace

void fillMenuBar(QMenuBar& bar, HWND window, HMENU menu, std::map<UINT, QAction*>& actions) {
    if (menu != nullptr) addEntries(bar, window, menu, actions);
}

void applyItemState(QAction& action, UINT state) {
    action.setEnabled((state & (MF_GRAYED | MF_DISABLED)) == 0);
    // An unchecked item is not even checkable, so clicking it cannot make Qt set a mark the layer
    // has not set.
    action.setCheckable((state & MF_CHECKED) != 0);
    action.setChecked((state & MF_CHECKED) != 0);
}

}  // namespace desktop
