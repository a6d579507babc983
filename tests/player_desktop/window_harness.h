// What the window tests share: one offscreen application, SDL's disk
// driver writing to a file of the test's own (ctest runs the tests of a
// program side by side), settings in a folder of the tests' own, and
// waiting on the event loop for a condition.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>

// The sound card's capture: named after the test that started the
// application.
inline const std::string& windowCapturePath() {
    static const std::string path = [] {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        const std::string name =
            test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "all";
        std::string file;
        for (char c : name) file += std::isalnum(static_cast<unsigned char>(c)) || c == '.' ? c : '_';
        return std::string(QUIBREL_TEST_OUTPUT) + "/capture-" + file + ".raw";
    }();
    return path;
}

// platform: the first call's is used. "minimal" carries a drag inside the
// program through to its drop (offscreen's drags end at once); offscreen
// makes the window active, for its shortcuts.
inline QApplication& testApplication(const char* platform = "offscreen") {
    static int argc = 1;
    static char name[] = "player_window_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [platform] {
        setenv("QT_QPA_PLATFORM", platform, 0);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", windowCapturePath().c_str(), 1);
        const std::string config = std::string(QUIBREL_TEST_OUTPUT) + "/config";
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Runs the event loop until done() or most milliseconds; returns done().
inline bool waitFor(const std::function<bool()>& done, int most = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < most) QTest::qWait(20);
    return done();
}
