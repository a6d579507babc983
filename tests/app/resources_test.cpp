// The menu and the two dialog templates as the resource script gives them to
// the program: texts, numbers, states, kinds, template order, positions,
// sizes, fonts and styles.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/resource.h"
#include "platform/presenter.h"
#include "platform/resources.h"
#include "tests/app/shell_fixture.h"

namespace {

// Compares the resource data with tables written out here, one row per menu item or dialog
// control. The menu is read from the live window: flatten walks it inside a step of the
// presenter's script, and the rows are compared once the program has ended. The dialogs need no
// window: each template is looked up by name, its own fields are compared, and expectControls then
// goes through its controls. Rows are matched by index, so adding or moving an item in the
// resources means the same change at the same place in the table.
struct MenuLine {
    int depth;
    const char* text;  // null for a separator
    UINT id;
    bool grayed;
};

// Rows stand in the order flatten visits them, a popup directly before its own items. Popups and
// separators carry id 0, which is also what flatten records for a popup.
const MenuLine kMenu[] = {
    {0, "&SoundChip", 0, false},
    {1, "&Play", CmdPlay, false},
    {1, "&Stop", CmdStop, true},
    {1, nullptr, 0, false},
    {1, "Wave Sample", CmdWaveSample, false},
    {1, nullptr, 0, false},
    {1, "PlayList", CmdPlayList, true},
    {1, nullptr, 0, false},
    {1, "&Quit", CmdQuit, false},
    {0, "S&ettings", 0, false},
    {1, "&Emulation", CmdEmulation, false},
    {1, "&Song", CmdSong, true},
    {1, "&Replay", CmdReplay, true},
    {0, "&Help", 0, false},
    {1, "&About", CmdAbout, false},
};

// Walks the menu depth first and adds one entry to both vectors per item, so that lines[i] and
// texts[i] describe the same item. The two must grow together, before the recursion, or the
// indexes drift apart.
void flatten(HMENU menu, int depth, std::vector<MenuLine>& lines, std::vector<std::string>& texts) {
    for (const platform::MenuItemView& item : platform::menuItems(menu)) {
        texts.push_back(item.text);
        // The text field only tells a separator (null) from an item (""); the real string is in
        // texts. A popup gets id 0 whatever the view reports for it.
        lines.push_back(
            {depth, item.separator ? nullptr : "", item.popup ? 0u : item.id, (item.state & MF_GRAYED) != 0});
        if (item.popup != nullptr) {
            flatten(item.popup, depth + 1, lines, texts);
        }
    }
}

// The window's menu, loaded through its class, as a person sees it.
TEST_F(ShellTest, MainMenuItemsAndInitialStates) {
    std::vector<MenuLine> lines;
    std::vector<std::string> texts;
    // This only queues the step. The vectors are filled while runProgram runs, when the window and
    // its menu exist, and must outlive that call because the lambda holds references to them.
    presenter.run([&] { flatten(platform::windowView(presenter.mainWindow()).menu, 0, lines, texts); });
    presenter.clickMenu(CmdQuit);
    EXPECT_EQ(runProgram(), 0);

    // Has to stop the test on a mismatch, because the loop indexes kMenu by the size of lines.
    ASSERT_EQ(lines.size(), std::size(kMenu));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].depth, kMenu[i].depth);
        // Compares only whether each side has a text, since the pointers themselves never match.
        // The strings are compared below, and not for separators.
        EXPECT_EQ(lines[i].text == nullptr, kMenu[i].text == nullptr);
        if (kMenu[i].text != nullptr) {
            EXPECT_EQ(texts[i], kMenu[i].text);
        }
        EXPECT_EQ(lines[i].id, kMenu[i].id);
        EXPECT_EQ(lines[i].grayed, kMenu[i].grayed);
    }
}

// One expected control. A null text means that expectControls leaves the text unchecked; an empty
// string is compared like any other.
struct ControlLine {
    const char* windowClass;
    DWORD type;  // the BS_ / SS_ kind
    const char* text;
    int id;
    int x, y, width, height;
    DWORD flags;  // WS_TABSTOP and WS_GROUP as listed
};

// The order is that of the template, not of ids or positions: in the Volume group 108 at y 36
// comes before 107 at y 14 and 109 at y 25. Group boxes have id -1, and the last of them has no
// WS_GROUP.
const ControlLine kEmulationControls[] = {
    {"BUTTON", BS_PUSHBUTTON, "&Ok", 1, 4, 126, 177, 23, WS_TABSTOP},
    {"BUTTON", BS_GROUPBOX, "Synthesis", -1, 5, 4, 81, 60, WS_GROUP},
    {"BUTTON", BS_AUTORADIOBUTTON, "&Square (Original)", 101, 10, 14, 69, 10, 0},
    {"BUTTON", BS_AUTORADIOBUTTON, "S&cie", 102, 10, 25, 33, 10, 0},
    {"BUTTON", BS_AUTORADIOBUTTON, "S&inus", 103, 10, 36, 37, 10, 0},
    {"BUTTON", BS_AUTORADIOBUTTON, "T&riangular", 104, 10, 48, 49, 10, 0},
    {"BUTTON", BS_GROUPBOX, "DigiDrum", -1, 5, 71, 81, 39, WS_GROUP},
    {"BUTTON", BS_AUTORADIOBUTTON, "&8 bits", 105, 11, 82, 36, 11, 0},
    {"BUTTON", BS_AUTORADIOBUTTON, "&4 Bits (Original)", 106, 11, 94, 69, 10, 0},
    {"BUTTON", BS_GROUPBOX, "Volume", -1, 100, 4, 83, 60, WS_GROUP},
    {"BUTTON", BS_AUTORADIOBUTTON, "Li&near", 108, 105, 36, 67, 10, 0},
    {"BUTTON", BS_AUTORADIOBUTTON, "Lo&garithm (Original)", 107, 105, 14, 75, 10, 0},
    {"BUTTON", BS_AUTORADIOBUTTON, "Logarithm &2", 109, 105, 25, 69, 10, 0},
    {"BUTTON", BS_GROUPBOX, "Active Voice", -1, 101, 70, 81, 51, 0},
    {"BUTTON", BS_AUTOCHECKBOX, "Voice &A", 113, 109, 80, 44, 10, WS_TABSTOP},
    {"BUTTON", BS_AUTOCHECKBOX, "Voice &B", 114, 109, 92, 47, 10, WS_TABSTOP},
    {"BUTTON", BS_AUTOCHECKBOX, "Voice &C", 115, 109, 104, 45, 10, WS_TABSTOP},
};

// Rows 1 to 3 have no text here; the test of this dialog looks into those three itself, by the
// same indexes.
const ControlLine kAboutControls[] = {
    {"STATIC", SS_CENTER, "(Yamaha 2149 Chip Emulator)", -1, 53, 20, 115, 8, 0},
    {"STATIC", SS_CENTER, nullptr, -1, 65, 36, 88, 8, 0},
    {"STATIC", SS_CENTER, nullptr, -1, 65, 45, 87, 8, 0},
    {"STATIC", SS_CENTER, nullptr, -1, 47, 61, 129, 8, 0},
    {"STATIC", SS_CENTER, "(Read YM.DOC for more infos)", -1, 54, 70, 118, 10, 0},
    {"BUTTON", BS_GROUPBOX, "", -1, 2, 2, 206, 81, 0},
    {"BUTTON", BS_PUSHBUTTON, "OK", 1, 87, 86, 36, 14, 0},
};

// N is deduced from the table, so the expected count follows when a row is added. The ASSERT
// returns from this helper only; the calling test goes on after it.
template <size_t N>
void expectControls(const platform::DialogResource& dialog, const ControlLine (&expected)[N]) {
    ASSERT_EQ(dialog.controlCount, N);
    for (size_t i = 0; i < N; ++i) {
        const platform::ControlResource& control = dialog.controls[i];
        const ControlLine& line = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(control.windowClass), line.windowClass);
        // The low four bits of the style hold the kind for both classes used here, for example 9
        // for BS_AUTORADIOBUTTON, 7 for BS_GROUPBOX and 1 for SS_CENTER.
        EXPECT_EQ(control.style & 0xF, line.type);
        if (line.text != nullptr) {
            EXPECT_EQ(std::string(control.text), line.text);
        }
        EXPECT_EQ(control.id, line.id);
        EXPECT_EQ(control.x, line.x);
        EXPECT_EQ(control.y, line.y);
        EXPECT_EQ(control.width, line.width);
        EXPECT_EQ(control.height, line.height);
        // Masking with both flags makes an extra flag fail as well as a missing one.
        EXPECT_EQ(control.style & (WS_TABSTOP | WS_GROUP), line.flags);
        EXPECT_TRUE(control.style & WS_VISIBLE);
    }
}

TEST(ShellResources, EmulationDialogTemplate) {
    const platform::DialogResource* dialog = platform::findDialogResource("DIALOG_2");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->extended);
    EXPECT_EQ(std::string(dialog->caption), "Atari YM2149 Emulation Parameters");
    EXPECT_EQ(std::string(dialog->fontName), "Helv");
    EXPECT_EQ(dialog->fontPointSize, 8);
    // DS_SETFONT is masked out, so the comparison holds with or without it; the font is checked by
    // name and size above.
    EXPECT_EQ(dialog->style & ~DS_SETFONT,
              static_cast<DWORD>(WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK));
    EXPECT_EQ(dialog->x, 70);
    EXPECT_EQ(dialog->y, 36);
    EXPECT_EQ(dialog->width, 188);
    EXPECT_EQ(dialog->height, 153);
    expectControls(*dialog, kEmulationControls);
}

TEST(ShellResources, AboutDialogTemplate) {
    // Asked for in lower case, while the other test uses upper case: Win32 resource names do not
    // depend on case.
    const platform::DialogResource* dialog = platform::findDialogResource("dialog_1");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->extended);
    EXPECT_EQ(std::string(dialog->caption), "");
    EXPECT_EQ(std::string(dialog->fontName), "Arial");
    EXPECT_EQ(dialog->fontPointSize, 10);
    EXPECT_EQ(dialog->style & ~DS_SETFONT, static_cast<DWORD>(WS_VISIBLE | WS_CAPTION | WS_SYSMENU |
                                                              DS_MODALFRAME | DS_3DLOOK | DS_CENTERMOUSE));
    EXPECT_EQ(dialog->x, 41);
    EXPECT_EQ(dialog->y, 34);
    EXPECT_EQ(dialog->width, 215);
    EXPECT_EQ(dialog->height, 103);
    expectControls(*dialog, kAboutControls);
    // The credit lines name the team, never a person.
    for (int line = 1; line <= 3; ++line) {
        std::string text = dialog->controls[line].text;
        // Lower case lets the search match any capitalisation. The lambda takes an unsigned char
        // because tolower is undefined for negative values other than EOF.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        EXPECT_NE(text.find("quibrel"), std::string::npos) << text;
    }
}

}  // namespace
