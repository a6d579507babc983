// What the window tests share: one offscreen application, SDL's disk
// driver writing to a file of the test's own, settings in a folder of the
// test's own, and waiting on the event loop for a condition.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <string>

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
        const std::string capture = std::string(QUIBREL_TEST_OUTPUT) + "/window-capture.raw";
        setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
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
