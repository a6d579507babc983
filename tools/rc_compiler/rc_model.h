// What the resource compiler keeps of a script: its menus and dialogs, in
// script order, ready to be written out as tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct ResourceId {
    bool numeric = false;
    int id = 0;
    std::string text;
};

enum class MenuEntryKind { Item, Separator, Popup };

struct MenuEntry {
    MenuEntryKind kind = MenuEntryKind::Item;
    int depth = 0;
    std::string text;
    int id = 0;
    uint32_t flags = 0;
};

struct Menu {
    ResourceId name;
    std::vector<MenuEntry> entries;
};

struct Control {
    std::string windowClass;  // upper case
    std::string text;
    int id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
};

struct Dialog {
    ResourceId name;
    bool extended = false;
    int x = 0, y = 0, width = 0, height = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    std::string caption;
    std::string fontName;
    int fontPointSize = 0;
    int fontWeight = 0;
    bool fontItalic = false;
    std::vector<Control> controls;
};

struct Script {
    std::vector<Menu> menus;
    std::vector<Dialog> dialogs;
};

}  // namespace rc
