// Window classes and windows: registration, creation with the class menu,
// showing, titles, repaint requests, destruction and the default procedure.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "layer_state.h"

// Keeps window classes and windows in the layer's state and tells the current presenter when a
// window is created, changed or destroyed. A class must be registered before a window can be
// created from it; the window copies the procedure and builds its own menu from the class. A
// handle is the address of the window object, and calls check it with liveWindow before use.
// Destruction marks the object dead but leaves it in the list.
struct PlatformCursor {
    int unused;
};
struct PlatformBrush {
    int unused;
};

namespace {

constexpr ATOM kFirstAtom = 0xC000;

platform::WindowClass* findClass(LPCSTR name) {
    // A small integer passed as a name is not a pointer and must not be read as text, so classes
    // cannot be found by atom.
    if (name == nullptr || IS_INTRESOURCE(name)) return nullptr;
    for (auto& windowClass : platform::layer().classes)
        if (strcasecmp(windowClass.name.c_str(), name) == 0) return &windowClass;
    return nullptr;
}

// The class menu as a string name or an id; menus are built per window.
void attachClassMenu(PlatformWindow& window, const platform::WindowClass& windowClass) {
    if (!windowClass.hasMenu) return;
    LPCSTR name = windowClass.menuById ? MAKEINTRESOURCEA(windowClass.menuId) : windowClass.menuName.c_str();
    // A menu name without a matching resource leaves the window without a menu; creation still
    // succeeds.
    if (const platform::MenuResource* resource = platform::findMenuResource(name)) {
        window.ownedMenu = platform::buildMenu(*resource);
        window.menu = window.ownedMenu.get();
    }
}

void changed(HWND window) {
    platform::currentPresenter().windowChanged(window);
}

}  // namespace

ATOM WINAPI RegisterClassA(const WNDCLASSA* wndClass) {
    if (wndClass == nullptr || wndClass->lpfnWndProc == nullptr || wndClass->lpszClassName == nullptr ||
        IS_INTRESOURCE(wndClass->lpszClassName) || findClass(wndClass->lpszClassName) != nullptr)
        return 0;
    platform::WindowClass windowClass{wndClass->lpszClassName, wndClass->lpfnWndProc, "", 0, false, false};
    if (LPCSTR menu = wndClass->lpszMenuName) {
        windowClass.hasMenu = true;
        // The name may be a number packed into a pointer, so it must be tested before it is read
        // as a string. MAKEINTRESOURCE(101) is stored as id 101.
        windowClass.menuById = IS_INTRESOURCE(menu);
        if (windowClass.menuById)
            windowClass.menuId = LOWORD(menu);
        else
            windowClass.menuName = menu;
    }
    auto& classes = platform::layer().classes;
    classes.push_back(std::move(windowClass));
    // Atoms follow the order of registration: the first class gets 0xC000, the second 0xC001.
    return static_cast<ATOM>(kFirstAtom + classes.size() - 1);
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int, int, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE, LPVOID) {
    platform::WindowClass* windowClass = findClass(className);
    if (windowClass == nullptr) return nullptr;
    auto window = std::make_unique<PlatformWindow>();
    window->className = windowClass->name;
    window->windowProc = windowClass->procedure;
    window->title = windowName != nullptr ? windowName : "";
    window->owner = parent;
    window->style = style;
    window->width = width;
    window->height = height;
    window->visible = (style & WS_VISIBLE) != 0;
    // A menu passed by the caller replaces the class menu and is not owned by the window, unlike
    // one built from the class.
    if (menu != nullptr)
        window->menu = menu;
    else
        attachClassMenu(*window, *windowClass);
    // Taken before the move below, which empties the unique_ptr. The presenter is told last, when
    // the window is already in the list and can be looked up.
    HWND handle = window.get();
    platform::layer().windows.push_back(std::move(window));
    platform::currentPresenter().windowCreated(handle);
    return handle;
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
    PlatformWindow* target = platform::liveWindow(window);
    if (target == nullptr) return FALSE;
    // The result is the earlier visibility, not success, so showing a hidden window returns FALSE.
    bool wasVisible = target->visible;
    target->visible = showCommand != SW_HIDE;
    changed(window);
    return wasVisible;
}

// Nothing is painted by the layer: the window has no content of its own.
BOOL WINAPI UpdateWindow(HWND window) {
    return platform::liveWindow(window) != nullptr;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    // A program that handles WM_CLOSE itself keeps its window unless it calls DestroyWindow or
    // passes the message on here.
    if (message == WM_CLOSE) DestroyWindow(window);
    return 0;
}

// WM_DESTROY reaches the procedure while the window is still valid.
BOOL WINAPI DestroyWindow(HWND window) {
    PlatformWindow* target = platform::liveWindow(window);
    // The flag stops a second destruction started from the WM_DESTROY handler, when the window
    // still counts as alive.
    if (target == nullptr || target->destroying) return FALSE;
    target->destroying = true;
    platform::sendMessage(window, WM_DESTROY, 0, 0);
    target->alive = false;
    target->visible = false;
    platform::currentPresenter().windowDestroyed(window);
    return TRUE;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    PlatformWindow* target = platform::liveWindow(window);
    if (target == nullptr) return FALSE;
    target->title = text != nullptr ? text : "";
    changed(window);
    return TRUE;
}

int WINAPI GetWindowTextA(HWND window, LPSTR text, int maxCount) {
    PlatformWindow* target = platform::liveWindow(window);
    if (text == nullptr || maxCount <= 0) return 0;
    text[0] = '\0';
    if (target == nullptr) return 0;
    // One place is kept for the terminator: "abcdef" with maxCount 4 gives "abc" and returns 3.
    size_t count = std::min(target->title.size(), static_cast<size_t>(maxCount - 1));
    std::memcpy(text, target->title.data(), count);
    text[count] = '\0';
    return static_cast<int>(count);
}

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    PlatformWindow* target = platform::liveWindow(window);
    if (target == nullptr) return FALSE;
    ++target->invalidations;
    // The rectangle's coordinates are not kept, just whether the whole window was meant, which a
    // null rect says.
    target->lastInvalidateWhole = rect == nullptr;
    target->lastInvalidateErase = erase != FALSE;
    changed(window);
    return TRUE;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    static PlatformCursor arrow{};
    // IDC_ARROW is a number in pointer form, so comparing the pointers is enough. The static
    // object gives the same handle on each call.
    return instance == nullptr && cursorName == IDC_ARROW ? &arrow : nullptr;
}

HGDIOBJ WINAPI GetStockObject(int object) {
    static PlatformBrush white{};
    return object == WHITE_BRUSH ? &white : nullptr;
}
