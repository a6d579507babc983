// Where the real dialog manager puts a modal dialog on the screen, from its
// template's styles and position, its owner, the mouse pointer and the work
// area; in pixels, for any presenter that shows dialogs as windows.
#pragma once

#include <windows.h>

namespace platform {

struct ScreenPoint {
    int x;
    int y;
};

struct ScreenRect {
    int x;
    int y;
    int width;
    int height;
};

struct DialogPlacement {
    DWORD style;                   // the template's
    ScreenPoint templatePosition;  // the template's x, y in pixels of the dialog's font units
    int width;                     // the window's outer size: client area, frame and caption
    int height;
    bool hasOwner;
    ScreenPoint ownerClientOrigin;  // screen position of the owner's client area
    ScreenPoint cursor;             // the mouse pointer
    ScreenRect workArea;            // of the monitor the dialog goes on (DS_CENTERMOUSE: the pointer's)
};

// The screen position of the window's outer top-left corner: DS_CENTERMOUSE
// centres it on the pointer, DS_CENTER in the work area; otherwise the
// template position counts from the owner's client area (from the screen's
// origin with DS_ABSALIGN or without an owner). A top-level dialog is then
// moved into the work area, its top-left corner kept in view when it is
// larger than the work area.
ScreenPoint dialogPosition(const DialogPlacement& placement);

}  // namespace platform
