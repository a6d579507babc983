// Running a program's WinMain under the scripted presenter: a small program
// with a menu, a file dialog, a modal dialog and dropped files.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>
#include "platform/scripted_presenter.h"
#include "tests/platform/sample_ids.h"

namespace {

// Runs a small windowed program from its WinMain while a ScriptedPresenter plays the user. The
// tests first line up steps such as menu clicks, a file answer, dropped files and closing, and
// runWinMain then plays them against the message loop. windowProc turns a chosen or dropped path
// into the window title, which callbacks placed between the steps read back. The open command and
// the drop share pathBuffer.
char pathBuffer[260];

INT_PTR CALLBACK firstDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(dialog, 1);
    return message == WM_INITDIALOG;
}

void onCommand(HWND window, int command) {
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = window;
    ofn.lpstrFile = pathBuffer;
    ofn.nMaxFile = sizeof pathBuffer;
    // The file dialog takes the buffer's content as its initial name, so a path from an earlier
    // command must not remain.
    pathBuffer[0] = '\0';
    if (command == CmdOpen && GetOpenFileNameA(&ofn)) SetWindowTextA(window, pathBuffer);
    if (command == CmdHelp) DialogBoxParamA(nullptr, "FirstDialog", window, firstDialog, 0);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            onCommand(window, LOWORD(wParam));
            return 0;
        case WM_DROPFILES: {
            HDROP drop = reinterpret_cast<HDROP>(wParam);
            // Index 0 takes the first file alone, so dropping two files gives the title
            // "/drop/first.ym".
            DragQueryFileA(drop, 0, pathBuffer, sizeof pathBuffer);
            SetWindowTextA(window, pathBuffer);
            // Frees the drop handle, so the path has to be read before.
            DragFinish(drop);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.lpszMenuName = "SampleMenu";
    wc.lpszClassName = "Sample";
    // A class left over from an earlier run would make this fail and show as exit code 1 instead
    // of 0.
    if (RegisterClassA(&wc) == 0) return 1;
    HWND window = CreateWindowExA(0, "Sample", "Sample", WS_OVERLAPPED, CW_USEDEFAULT, CW_USEDEFAULT, 256, 48,
                                  nullptr, nullptr, instance, nullptr);
    ShowWindow(window, showCommand);
    DragAcceptFiles(window, TRUE);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // The loop ends on WM_QUIT, whose wParam is the value given to PostQuitMessage.
    return static_cast<int>(msg.wParam);
}

namespace {

TEST(RunWinMain, AScriptDrivesTheProgramToItsNormalEnd) {
    std::vector<std::string> titles;
    // The class registers again: every run starts on a fresh layer.
    for (int run = 0; run < 2; ++run) {
        titles.clear();
        platform::ScriptedPresenter presenter;
        // Runs later, in the middle of runWinMain, and holds references to titles and presenter.
        auto keepTitle = [&] { titles.push_back(presenter.title()); };
        presenter.clickMenu(CmdOpen);
        presenter.answerFile("/music/song.ym");
        presenter.run(keepTitle);
        presenter.clickMenu(CmdClose);  // grayed: refused
        presenter.dropFiles({"/drop/first.ym", "/drop/second.ym"});
        presenter.run(keepTitle);
        presenter.closeWindow();
        EXPECT_EQ(platform::runWinMain(presenter), 0);
        EXPECT_FALSE(presenter.scriptExhausted());
        // A refused click is noted and the script goes on: the drop after it still sets the second
        // title.
        EXPECT_EQ(presenter.refusedActions(), std::vector<std::string>{"click menu item 202"});
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"/music/song.ym", "/drop/first.ym"}));
}

TEST(RunWinMain, AnExhaustedScriptEndsTheProgramEvenInsideAModalDialog) {
    platform::ScriptedPresenter idle;
    EXPECT_EQ(platform::runWinMain(idle), platform::kScriptExhaustedExitCode);
    EXPECT_TRUE(idle.scriptExhausted());

    platform::ScriptedPresenter inDialog;
    // No later step presses IDOK, so the script runs out in the dialog's own loop, and both that
    // loop and the program's must end.
    inDialog.clickMenu(CmdHelp);
    EXPECT_EQ(platform::runWinMain(inDialog), platform::kScriptExhaustedExitCode);
    EXPECT_EQ(inDialog.dialogsOpened(), std::vector<std::string>{"FirstDialog"});
    EXPECT_TRUE(inDialog.scriptExhausted());
}

}  // namespace
