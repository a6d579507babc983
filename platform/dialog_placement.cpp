// The dialog manager's placement rules for a new dialog window.
#include "platform/dialog_placement.h"

namespace platform {

namespace {

ScreenPoint proposedPosition(const DialogPlacement& p) {
    if (p.style & DS_CENTERMOUSE) return {p.cursor.x - p.width / 2, p.cursor.y - p.height / 2};
    if (p.style & DS_CENTER)
        return {p.workArea.x + (p.workArea.width - p.width) / 2,
                p.workArea.y + (p.workArea.height - p.height) / 2};
    ScreenPoint position = p.templatePosition;
    if (p.hasOwner && (p.style & DS_ABSALIGN) == 0) {
        position.x += p.ownerClientOrigin.x;
        position.y += p.ownerClientOrigin.y;
    }
    return position;
}

// Pushes [start, start + length) into [low, low + room); the start wins.
int keepInside(int start, int length, int low, int room) {
    if (start + length > low + room) start = low + room - length;
    return start < low ? low : start;
}

}  // namespace

ScreenPoint dialogPosition(const DialogPlacement& placement) {
    ScreenPoint position = proposedPosition(placement);
    if (placement.style & WS_CHILD) return position;
    const ScreenRect& area = placement.workArea;
    return {keepInside(position.x, placement.width, area.x, area.width),
            keepInside(position.y, placement.height, area.y, area.height)};
}

}  // namespace platform
