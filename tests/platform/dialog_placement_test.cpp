// Where a new dialog goes: on the pointer, in the middle of the work area, or
// at its template position from the owner's client area, then into the work
// area, the top-left corner first.
#include <gtest/gtest.h>

#include "platform/dialog_placement.h"

namespace {

// Feeds a table of placements to platform::dialogPosition and compares the corner it returns with
// literal numbers. Each row becomes one DialogPlacement, always with the same work area, so rows
// are independent and need no real window or pointer. The style bits of a row choose the rule
// under test, and the other fields supply its numbers.
constexpr DWORD kCaption = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// An 800 x 600 screen whose work area leaves a 30-pixel panel at the top.
constexpr platform::ScreenRect kWorkArea{0, 30, 800, 570};

struct Case {
    const char* what;
    DWORD style;
    platform::ScreenPoint templatePosition;
    bool hasOwner;
    // Two rows that expect plain screen coordinates still carry {100, 80} here, so adding the
    // owner's corner without checking DS_ABSALIGN or hasOwner would give {222, 139} and fail.
    platform::ScreenPoint ownerClient;
    platform::ScreenPoint cursor;
    int width, height;
    platform::ScreenPoint expected;
};

TEST(DialogPlacement, FollowsTheTemplateStylesAndStaysInTheWorkArea) {
    // The work area ends at x = 800 and y = 30 + 570 = 600. With the owner at x = 600 the template
    // gives 600 + 122 = 722, and a 300-wide dialog is pulled back to 800 - 300 = 500. DS_CENTER
    // gives y = 30 + (570 - 200) / 2 = 215. The child row expects 700 + 122 = 822, past the right
    // edge, because no clamping applies to it.
    const Case cases[] = {
        {"centred on the pointer",
         kCaption | DS_CENTERMOUSE,
         {72, 55},
         true,
         {10, 60},
         {400, 300},
         300,
         200,
         {250, 200}},
        {"pointer near the top-left corner",
         kCaption | DS_CENTERMOUSE,
         {72, 55},
         true,
         {10, 60},
         {5, 5},
         300,
         200,
         {0, 30}},
        {"pointer in the bottom-right corner",
         kCaption | DS_CENTERMOUSE,
         {72, 55},
         true,
         {10, 60},
         {799, 599},
         300,
         200,
         {500, 400}},
        {"odd sizes round towards the top-left",
         kCaption | DS_CENTERMOUSE,
         {0, 0},
         false,
         {0, 0},
         {400, 300},
         301,
         201,
         {250, 200}},
        {"from the owner's client area", kCaption, {122, 59}, true, {100, 80}, {0, 0}, 300, 200, {222, 139}},
        {"owner near the right edge", kCaption, {122, 59}, true, {600, 80}, {0, 0}, 300, 200, {500, 139}},
        {"owner near the bottom edge", kCaption, {122, 59}, true, {100, 500}, {0, 0}, 300, 200, {222, 400}},
        {"screen coordinates with DS_ABSALIGN",
         kCaption | DS_ABSALIGN,
         {122, 59},
         true,
         {100, 80},
         {0, 0},
         300,
         200,
         {122, 59}},
        {"screen coordinates without an owner",
         kCaption,
         {122, 59},
         false,
         {100, 80},
         {0, 0},
         300,
         200,
         {122, 59}},
        {"above the work area", kCaption, {10, 0}, false, {0, 0}, {0, 0}, 300, 200, {10, 30}},
        {"centred in the work area",
         kCaption | DS_CENTER,
         {122, 59},
         true,
         {100, 80},
         {0, 0},
         300,
         200,
         {250, 215}},
        {"larger than the work area", kCaption, {122, 59}, true, {100, 80}, {0, 0}, 900, 700, {0, 30}},
        {"a child is not moved",
         kCaption | WS_CHILD,
         {122, 59},
         true,
         {700, 500},
         {0, 0},
         300,
         200,
         {822, 559}},
    };
    for (const Case& c : cases) {
        platform::DialogPlacement placement{c.style,    c.templatePosition, c.width,  c.height,
                                            c.hasOwner, c.ownerClient,      c.cursor, kWorkArea};
        platform::ScreenPoint position = platform::dialogPosition(placement);
        // Both axes use EXPECT, so one run shows every wrong row, labelled by its text.
        EXPECT_EQ(position.x, c.expected.x) << c.what;
        EXPECT_EQ(position.y, c.expected.y) << c.what;
    }
}

}  // namespace
