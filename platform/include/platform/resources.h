// The menus and dialog templates of a resource script, as C++ tables that the
// resource compiler generates at build time, and the lookup the layer uses.
#pragma once

#include <cstddef>

#include <windows.h>

namespace platform {

// A resource is named either by a string (matched regardless of case) or, when
// its name in the script is a number or a #defined number, by an integer id.
struct ResourceName {
    const char* text;  // null when the resource is named by id
    int id;
};

// One line of a menu, in script order. Popups open a nesting level that the
// entries with the next higher depth fill; depth 0 is the menu bar.
enum class MenuEntryKind { Item, Separator, Popup };
struct MenuEntryResource {
    MenuEntryKind kind;
    int depth;
    const char* text;
    int id;          // command number of an item, 0 otherwise
    unsigned flags;  // MF_GRAYED, MF_DISABLED, MF_CHECKED as written in the script
};

struct MenuResource {
    ResourceName name;
    const MenuEntryResource* entries;
    std::size_t entryCount;
};

// One control of a dialog template, in template (tab) order. The window class
// is the one standard control class the statement stands for ("BUTTON",
// "STATIC", "LISTBOX", "EDIT", ...) and the style includes the statement's
// default style, as the resource compiler of the real system applies it.
struct ControlResource {
    const char* windowClass;
    const char* text;
    int id;
    int x, y, width, height;
    DWORD style;
    DWORD exStyle;
};

struct DialogResource {
    ResourceName name;
    bool extended;  // DIALOGEX
    int x, y, width, height;
    DWORD style;
    DWORD exStyle;
    const char* caption;   // "" when the script gives none
    const char* fontName;  // "" when the script gives no FONT
    int fontPointSize;
    int fontWeight;
    bool fontItalic;
    const ControlResource* controls;
    std::size_t controlCount;
};

struct ResourceTable {
    const MenuResource* menus;
    std::size_t menuCount;
    const DialogResource* dialogs;
    std::size_t dialogCount;
};

// Makes a table's resources findable. Generated sources call it from a static
// initialiser; tests may call it directly. Later tables are searched first.
void registerResources(const ResourceTable* table);
void unregisterResources(const ResourceTable* table);

// Looks a resource up the way the real system does: a string name regardless
// of case ("#123" names id 123), or an id made with MAKEINTRESOURCEA.
const MenuResource* findMenuResource(LPCSTR name);
const DialogResource* findDialogResource(LPCSTR name);

}  // namespace platform
