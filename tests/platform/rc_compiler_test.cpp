// The resource compiler: the tables it generated from sample.rc (built into
// this test), lookup by name and id, and its errors on broken scripts.
#include <gtest/gtest.h>

#include <string>

#include "rc_compiler/rc_parser.h"
#include "rc_compiler/rc_source.h"
#include "platform/resources.h"
#include "tests/platform/sample_ids.h"

namespace {

using platform::MenuEntryKind;

// Checks the resource compiler at both ends. The table tests look up menus and dialogs that were
// compiled into the program and compare them field by field with literal lists. The compiler tests
// run the parser on script text held in strings, through compile(), and look either at the parsed
// script or at the error text. The style constant here is the part that every control expected
// below shares.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

TEST(ResourceTables, MenuEntriesKeepScriptOrderDepthAndOptions) {
    // The name is given in capitals on purpose, since lookup by name ignores case.
    const platform::MenuResource* menu = platform::findMenuResource("SAMPLEMENU");
    ASSERT_NE(menu, nullptr);
    struct Entry {
        MenuEntryKind kind;
        // The menu tree is stored as a flat list in script order, and depth alone tells where an
        // entry belongs. Entries after a popup with a greater depth are inside it, so "&Help" at
        // depth 0 closes both "Recent" and "&File".
        int depth;
        std::string text;
        int id;
        unsigned flags;
    };
    // The last id is written as 301 rather than CmdHelp, so it also proves that the compiler
    // evaluated CmdOpen + 100 = 201 + 100.
    const std::vector<Entry> expected = {
        {MenuEntryKind::Popup, 0, "&File", 0, 0},
        {MenuEntryKind::Item, 1, "&Open", CmdOpen, 0},
        {MenuEntryKind::Item, 1, "&Close", CmdClose, MF_GRAYED},
        {MenuEntryKind::Separator, 1, "", 0, 0},
        {MenuEntryKind::Popup, 1, "Recent", 0, 0},
        {MenuEntryKind::Item, 2, "Say \"hi\"", CmdRecent, MF_CHECKED},
        {MenuEntryKind::Item, 2, "Tab\there", CmdNested, MF_DISABLED},
        {MenuEntryKind::Item, 0, "&Help", 301, 0},
    };
    // Popups and separators count as entries too, and the loop below relies on both lists having
    // the same length.
    ASSERT_EQ(menu->entryCount, expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const platform::MenuEntryResource& e = menu->entries[i];
        EXPECT_EQ(e.kind, expected[i].kind) << i;
        EXPECT_EQ(e.depth, expected[i].depth) << i;
        EXPECT_EQ(e.text, expected[i].text) << i;
        EXPECT_EQ(e.id, expected[i].id) << i;
        EXPECT_EQ(e.flags, expected[i].flags) << i;
    }
}

TEST(ResourceTables, DialogControlsGetTheirStatementsClassAndDefaultStyle) {
    const platform::DialogResource* dialog = platform::findDialogResource("firstdialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->extended);
    EXPECT_EQ((std::vector<int>{dialog->x, dialog->y, dialog->width, dialog->height}),
              (std::vector<int>{10, 20, 200, 100}));
    // DS_SETFONT belongs to the style because it is the flag that tells Windows a template carries
    // a font.
    EXPECT_EQ(dialog->style, DWORD(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT));
    EXPECT_STREQ(dialog->caption, "First");
    EXPECT_STREQ(dialog->fontName, "Helv");
    EXPECT_EQ(dialog->fontPointSize, 8);
    struct Control {
        std::string windowClass, text;
        int id;
        DWORD style;
    };
    // Each statement brings its own default bits: buttons a tab stop, static texts and group boxes
    // WS_GROUP. A style in the script is combined with these defaults, and NOT takes a default
    // away, as the Cancel row shows.
    const std::vector<Control> expected = {
        {"BUTTON", "OK", IDOK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"BUTTON", "Cancel", IDCANCEL, kChild | BS_PUSHBUTTON},  // NOT WS_TABSTOP
        {"BUTTON", "Group", -1, kChild | BS_GROUPBOX | WS_GROUP},
        {"BUTTON", "A", IdRadioA, kChild | BS_AUTORADIOBUTTON | WS_TABSTOP},
        {"BUTTON", "B", IdRadioB, kChild | BS_AUTORADIOBUTTON | WS_TABSTOP},
        {"BUTTON", "C", IdRadioC, kChild | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
        {"BUTTON", "D", IdRadioD, kChild | BS_AUTORADIOBUTTON | WS_TABSTOP},
        {"BUTTON", "Check", IdCheck, kChild | BS_AUTOCHECKBOX | WS_TABSTOP},
        {"STATIC", "Left", -1, kChild | SS_LEFT | WS_GROUP},
        {"STATIC", "Centre", -1, kChild | SS_CENTER | WS_GROUP},
        {"LISTBOX", "", IdList, kChild | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    };
    ASSERT_EQ(dialog->controlCount, expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const platform::ControlResource& c = dialog->controls[i];
        EXPECT_EQ(c.windowClass, expected[i].windowClass) << i;
        EXPECT_EQ(c.text, expected[i].text) << i;
        EXPECT_EQ(c.id, expected[i].id) << i;
        EXPECT_EQ(c.style, expected[i].style) << i;
    }
    // The list box is the last of the eleven controls, so its position also shows that the fields
    // before it were read in the right order.
    const platform::ControlResource& list = dialog->controls[10];
    EXPECT_EQ((std::vector<int>{list.x, list.y, list.width, list.height}),
              (std::vector<int>{150, 5, 45, 60}));
}

TEST(ResourceTables, ExtendedDialogKeepsFontWeightItalicAndExtendedStyles) {
    const platform::DialogResource* dialog = platform::findDialogResource(MAKEINTRESOURCEA(SAMPLE_DIALOG_ID));
    ASSERT_NE(dialog, nullptr);
    // A number can be asked for as an integer resource or as the string "#40", and both must give
    // the very same table.
    EXPECT_EQ(dialog, platform::findDialogResource("#40"));
    EXPECT_TRUE(dialog->extended);
    // A dialog known by number has no name text, so code that reads the name has to expect null
    // here.
    EXPECT_EQ(dialog->name.text, nullptr);
    EXPECT_EQ(dialog->style, DWORD(WS_VISIBLE | WS_CAPTION | DS_CENTERMOUSE | DS_3DLOOK | DS_SETFONT));
    EXPECT_EQ(dialog->exStyle, DWORD(WS_EX_DLGMODALFRAME));
    EXPECT_STREQ(dialog->fontName, "Arial");
    EXPECT_EQ(dialog->fontPointSize, 10);
    EXPECT_EQ(dialog->fontWeight, 700);
    EXPECT_TRUE(dialog->fontItalic);
    ASSERT_EQ(dialog->controlCount, 2u);
    EXPECT_STREQ(dialog->controls[0].windowClass, "BUTTON");  // "Button" as written
    EXPECT_EQ(dialog->controls[0].style, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP);
    EXPECT_STREQ(dialog->controls[1].windowClass, "STATIC");
    EXPECT_EQ(dialog->controls[1].exStyle, DWORD(WS_EX_STATICEDGE));
    EXPECT_EQ(platform::findDialogResource("NoSuchDialog"), nullptr);
    EXPECT_EQ(platform::findDialogResource(MAKEINTRESOURCEA(41)), nullptr);
}

// Parses a script held in a string. The text is opened under the name test.rc, which is why the
// errors begin with it. The script is returned even after an error, so callers must look at the
// error before they use the result.
rc::Script compile(const std::string& text, std::string& error) {
    rc::Source source({});
    source.openText("test.rc", text);
    rc::Script script;
    rc::parseScript(source, script);
    error = source.error();
    return script;
}

TEST(ResourceCompiler, PreprocessorConditionsAndExpressions) {
    // BASE is 0x10 = 16, so the first condition holds and PICK becomes 1; the #elif branch must
    // then be skipped although it is true. The two menu items share one line, so a statement ends
    // where its grammar ends and not at a line break.
    const std::string text =
        "#define BASE 0x10L\n"
        "#define TWICE (BASE * 2)\n"
        "#if defined(BASE) && BASE > 8 \\\n  && !defined MISSING\n"
        "#define PICK 1\n#elif 1\n#define PICK 2\n#else\n#define PICK 3\n#endif\n"
        "#ifndef PICK\n#error not reached\n#endif\n"
        "#define GONE 1\n#undef GONE\n#ifdef GONE\n#error undefined above\n#endif\n"
        "M MENU { MENUITEM \"e\\x41\\101\\q\"\"\", PICK MENUITEM \"b\", TWICE | 1 + 2, GRAYED, CHECKED }\n"
        "D DIALOG -1, (2 << 3), 7 % 4, ~0 & 5 BEGIN LTEXT \"t\", IDC_STATIC, 0, 0, 1, 1, NOT WS_GROUP | "
        "SS_RIGHT END\n";
    std::string error;
    rc::Script script = compile(text, error);
    // An ASSERT, because the script may be incomplete after an error and the checks below index
    // into it.
    ASSERT_EQ(error, "");
    ASSERT_EQ(script.menus.size(), 1u);
    ASSERT_EQ(script.menus[0].entries.size(), 2u);
    EXPECT_EQ(script.menus[0].entries[0].text, "eAA\\q\"");  // hex, octal, unknown escape, ""
    EXPECT_EQ(script.menus[0].entries[0].id, 1);
    // Addition binds tighter than the bitwise or: TWICE is 16 * 2 = 32, 1 + 2 is 3, and 32 | 3 =
    // 35.
    EXPECT_EQ(script.menus[0].entries[1].id, 35);
    EXPECT_EQ(script.menus[0].entries[1].flags, unsigned(MF_GRAYED | MF_CHECKED));
    ASSERT_EQ(script.dialogs.size(), 1u);
    const rc::Dialog& dialog = script.dialogs[0];
    // 2 << 3 is 16, 7 % 4 is 3, and ~0 & 5 is 5, while -1 stays negative.
    EXPECT_EQ((std::vector<int>{dialog.x, dialog.y, dialog.width, dialog.height}),
              (std::vector<int>{-1, 16, 3, 5}));
    // The script has no STYLE statement, so these are the defaults for a dialog.
    EXPECT_EQ(dialog.style, uint32_t(WS_POPUP | WS_BORDER | WS_SYSMENU));
    ASSERT_EQ(dialog.controls.size(), 1u);
    EXPECT_EQ(dialog.controls[0].id, -1);
    // NOT applies to WS_GROUP alone, which LTEXT would otherwise add; SS_RIGHT after the bar is
    // still switched on.
    EXPECT_EQ(dialog.controls[0].style, uint32_t(kChild | SS_RIGHT));
}

TEST(ResourceCompiler, BrokenScriptsAreReportedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Messages are matched as fragments, and some rows leave out the file and line. Where a line
    // is given, it is the one with the fault: the division by zero is in STYLE, the second line of
    // its script.
    const Case cases[] = {
        {"M MENU\nBEGIN\n MENUITEM \"open, 1\nEND\n", "test.rc:3: error: unterminated string"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n LTEXT \"a\", NoSuchId, 0, 0, 1, 1\nEND\n",
         "test.rc:3: error: unknown symbol 'NoSuchId'"},
        {"M MENU\nBEGIN\n MENUITEM \"a\", 1\n", "missing END"},
        {"M MENU\nBEGIN\n MENUITEM \"a\", 1, BOLD\nEND\n", "test.rc:3: error: expected a menu option"},
        {"#if 1\nM MENU BEGIN END\n", "#if without #endif"},
        {"#endif\n", "test.rc:1: error: #endif without #if"},
        {"D DIALOG 0, 0, 1, 1\nSTYLE 1 / 0\nBEGIN END\n", "test.rc:2: error: division by zero"},
        {"#define A B\n#define B A\nD DIALOG A, 0, 1, 1 BEGIN END\n", "expands without end"},
        {"#include \"no_such_header.h\"\n", "test.rc:1: error: cannot find include file 'no_such_header.h'"},
        {"D DIALOG 0, 0, 1, 1\nBEGIN\n WIDGET \"a\", 1, 0, 0, 1, 1\nEND\n",
         "test.rc:3: error: unknown control statement 'WIDGET'"},
        {"D DIALOG 0, 0, 1 BEGIN END\n", "expected ','"},
    };
    for (const Case& c : cases) {
        std::string error;
        compile(c.text, error);
        // Looks for the fragment anywhere in the error. A script that compiles leaves the error
        // empty, so it fails here as well.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\ngave: " << error;
    }
}

}  // namespace
