// Menus: built per window from a menu resource, item states changed by
// command number.
#include "layer_state.h"

namespace platform {

namespace {

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED;

bool contains(PlatformMenu* menu, HMENU wanted) {
    if (menu == wanted) return true;
    for (auto& item : menu->items)
        if (item.popup && contains(item.popup.get(), wanted)) return true;
    return false;
}

}  // namespace

// Entries come in script order with their nesting depth; a popup's entries
// follow it one level deeper.
std::unique_ptr<PlatformMenu> buildMenu(const MenuResource& resource) {
    auto root = std::make_unique<PlatformMenu>();
    std::vector<PlatformMenu*> open{root.get()};
    for (size_t i = 0; i < resource.entryCount; ++i) {
        const MenuEntryResource& entry = resource.entries[i];
        while (open.size() > 1 && static_cast<int>(open.size()) > entry.depth + 1) open.pop_back();
        PlatformMenu::Item item;
        item.text = entry.text != nullptr ? entry.text : "";
        item.id = static_cast<UINT>(entry.id);
        item.state = entry.flags;
        item.separator = entry.kind == MenuEntryKind::Separator;
        if (entry.kind == MenuEntryKind::Popup) item.popup = std::make_unique<PlatformMenu>();
        PlatformMenu* popup = item.popup.get();
        open.back()->items.push_back(std::move(item));
        if (popup != nullptr) open.push_back(popup);
    }
    return root;
}

PlatformMenu::Item* findMenuItem(PlatformMenu* menu, UINT command) {
    for (auto& item : menu->items) {
        if (item.popup) {
            if (PlatformMenu::Item* found = findMenuItem(item.popup.get(), command)) return found;
        } else if (!item.separator && item.id == command) {
            return &item;
        }
    }
    return nullptr;
}

bool isLiveMenu(HMENU menu) {
    if (menu == nullptr) return false;
    for (const auto& window : layer().windows)
        if (window->alive && window->menu != nullptr && contains(window->menu, menu)) return true;
    return false;
}

std::vector<MenuItemView> menuItems(HMENU menu) {
    std::vector<MenuItemView> views;
    if (!isLiveMenu(menu)) return views;
    for (const auto& item : menu->items)
        views.push_back({item.text, item.id, item.state, item.separator, item.popup.get()});
    return views;
}

UINT menuItemState(HMENU menu, UINT command) {
    if (!isLiveMenu(menu)) return 0xFFFFFFFF;
    PlatformMenu::Item* item = findMenuItem(menu, command);
    return item != nullptr ? item->state : 0xFFFFFFFF;
}

}  // namespace platform

// Returns the item's previous enabled state, or -1 when there is no such item.
BOOL WINAPI EnableMenuItem(HMENU menu, UINT idEnableItem, UINT enable) {
    if (!platform::isLiveMenu(menu)) return -1;
    PlatformMenu::Item* item = platform::findMenuItem(menu, idEnableItem);
    if (item == nullptr) return -1;
    UINT previous = item->state & platform::kStateBits;
    item->state = (item->state & ~platform::kStateBits) | (enable & platform::kStateBits);
    platform::currentPresenter().menuItemChanged(menu, idEnableItem);
    return static_cast<BOOL>(previous);
}

// The menu a window was created with (its class menu), or null.
HMENU WINAPI GetMenu(HWND window) {
    PlatformWindow* target = platform::liveWindow(window);
    return target != nullptr ? target->menu : nullptr;
}
