// How the layer's message box flags and file dialog filters read in Qt: the
// icon of each MB_ICON value, and Windows patterns (";" lists, "*.*" for
// every file, even one without a dot) in Qt's filter form.
#include <gtest/gtest.h>

#include "platform/qt/modal_requests.h"

// The layer's entry calls a program; this test has none to run.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return 0;
}

TEST(MessageBoxIcon, FollowsTheIconBitsOnly) {
    struct Case {
        UINT flags;
        QMessageBox::Icon icon;
    } cases[] = {
        {MB_OK, QMessageBox::NoIcon},
        {MB_OK | MB_ICONHAND, QMessageBox::Critical},
        {MB_OK | MB_ICONEXCLAMATION, QMessageBox::Warning},
        {MB_ICONINFORMATION, QMessageBox::Information},
        {0x20, QMessageBox::Question},
        {0x1 | MB_ICONEXCLAMATION, QMessageBox::Warning},  // OK/Cancel buttons do not change the icon
    };
    for (const Case& c : cases) EXPECT_EQ(desktop::messageBoxIcon(c.flags), c.icon) << c.flags;
}

TEST(NameFilter, TranslatesWindowsPatterns) {
    struct Case {
        const char* description;
        const char* patterns;
        const char* filter;
    } cases[] = {
        {"YM SoundChip (*.YM)", "*.ym", "YM SoundChip (*.YM) (*.ym)"},
        {"All files (*.*)", "*.*", "All files (*.*) (*)"},
        {"Songs", "*.ym; *.lha;", "Songs (*.ym *.lha)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktop::nameFilter(c.description, c.patterns).toStdString(), c.filter) << c.description;
}
