// What the window tests share: one offscreen application, SDL's disk
// driver writing to a file of the test's own (ctest runs the tests of a
// program side by side), settings in a folder of the test's own, and
// waiting on the event loop for a condition.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QElapsedTimer>
#include <QTest>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The test that started the application, as a file name: each test of a
// program runs in a process of its own, side by side with the others.
inline const std::string& windowTestName() {
    static const std::string name = [] {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        const std::string full =
            test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "all";
        std::string file;
        for (char c : full) file += std::isalnum(static_cast<unsigned char>(c)) || c == '.' ? c : '_';
        return file;
    }();
    return name;
}

// The sound card's capture and the settings (XDG_CONFIG_HOME), each the
// test's own: a test running beside another must not read what the other
// just saved.
inline const std::string& windowCapturePath() {
    static const std::string path =
        std::string(QUIBREL_TEST_OUTPUT) + "/capture-" + windowTestName() + ".raw";
    return path;
}

inline const std::string& windowConfigPath() {
    static const std::string path = std::string(QUIBREL_TEST_OUTPUT) + "/config-" + windowTestName();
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
        std::filesystem::create_directories(windowConfigPath());
        setenv("XDG_CONFIG_HOME", windowConfigPath().c_str(), 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Runs the event loop until done() or most milliseconds; returns done().
// The bound only ends a test that fails: a passing one waits for its
// condition, however loaded the machine (and slow the sanitizer build).
inline bool waitFor(const std::function<bool()>& done, int most = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < most) QTest::qWait(20);
    return done();
}

// What the sound card took, as 16-bit samples, without the silence SDL
// writes before the device is first unpaused: none on an idle machine, a
// buffer or more where the card's thread runs first. The song's own silence
// is the chip's lowest level, never 0.
inline std::vector<int16_t> windowCapture() {
    std::ifstream in(windowCapturePath(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    size_t lead = 0;
    while (lead < samples.size() && samples[lead] == 0) ++lead;
    return {samples.begin() + static_cast<std::ptrdiff_t>(lead), samples.end()};
}

// A dark theme, for the tests of how the window draws in one.
inline QPalette darkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
    dark.setColor(QPalette::WindowText, QColor(0xE8, 0xE8, 0xE8));
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    dark.setColor(QPalette::Text, QColor(0xE8, 0xE8, 0xE8));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xE8, 0xE8, 0xE8));
    dark.setColor(QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9));
    dark.setColor(QPalette::Mid, QColor(0x50, 0x50, 0x50));
    return dark;
}
