// A fresh layer for each test, a scripted presenter, a window procedure that
// records what it receives, and a message loop the tests drive.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <windows.h>
#include "platform/scripted_presenter.h"

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::resetPlatform();
        received().clear();
        reaction() = nullptr;
        platform::installPresenter(&presenter);
    }
    void TearDown() override {
        platform::installPresenter(nullptr);
        platform::resetPlatform();
        reaction() = nullptr;
    }

    // Everything the recording procedure saw, and an optional reaction.
    static std::vector<Received>& received() {
        static std::vector<Received> log;
        return log;
    }
    static std::function<void(HWND, UINT, WPARAM, LPARAM)>& reaction() {
        static std::function<void(HWND, UINT, WPARAM, LPARAM)> react;
        return react;
    }
    static LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        received().push_back({window, message, wParam, lParam});
        if (reaction()) reaction()(window, message, wParam, lParam);
        if (message == WM_DESTROY) PostQuitMessage(0);
        return message == WM_CLOSE ? DefWindowProcA(window, message, wParam, lParam) : 0;
    }

    HWND createWindow(const char* className = "Recorder", const char* menuName = nullptr) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = recordingProc;
        wc.lpszClassName = className;
        wc.lpszMenuName = menuName;
        RegisterClassA(&wc);
        return CreateWindowExA(0, className, "Title", WS_OVERLAPPED, CW_USEDEFAULT, CW_USEDEFAULT, 256, 48,
                               nullptr, nullptr, platform::programInstance(), nullptr);
    }

    // Runs the program's loop until the quit message; returns its exit code.
    static int runLoop() {
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return static_cast<int>(msg.wParam);
    }

    static std::vector<UINT> messagesTo(HWND window) {
        std::vector<UINT> messages;
        for (const Received& r : received())
            if (r.window == window) messages.push_back(r.message);
        return messages;
    }

    platform::ScriptedPresenter presenter;
};
