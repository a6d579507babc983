// What the window tells at a glance and to a screen reader: Shuffle and
// Repeat show their state (pressed buttons and a label beside them, in a light
// and a dark theme, kept as screenshots); the value labels give their text
// to screen readers; the seek bar counts seconds and still seeks to the
// frame asked; the song's end (loops, fade) reaches the core and is kept;
// a geometry saved on a larger screen comes back wholly on the screen the
// window opens on.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>

#include "player_window.h"
#include "screen_fit.h"
#include "tests/player_desktop/window_harness.h"

namespace {

const std::string kFormats = QUIBREL_TEST_DATA "/formats/";
const std::string kDemoYm3 = QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym";

template <typename Widget>
Widget* named(const PlayerWindow& window, const QString& name) {
    for (Widget* widget : window.findChildren<Widget*>())
        if (widget->accessibleName() == name) return widget;
    return nullptr;
}

// In either theme: a mode turned on looks otherwise than off (its button
// is drawn pressed) and the label beside them names the state of both.
TEST(PlayerGlance, ShuffleAndRepeatShowTheirState) {
    testApplication();
    for (const bool dark : {false, true}) {
        PlayerWindow window;
        if (dark) window.setPalette(darkPalette());
        window.resize(760, 560);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QPushButton* shuffle = named<QPushButton>(window, "Shuffle");
        QPushButton* repeat = named<QPushButton>(window, "Repeat the playlist");
        QLabel* modes = named<QLabel>(window, "Playback modes");
        ASSERT_NE(shuffle, nullptr);
        ASSERT_NE(repeat, nullptr);
        ASSERT_NE(modes, nullptr);
        EXPECT_TRUE(modes->isVisible());
        EXPECT_EQ(modes->text().toStdString(), "Shuffle off · Repeat off");
        const QImage shuffleOff = shuffle->grab().toImage();
        const QImage repeatOff = repeat->grab().toImage();
        shuffle->click();
        EXPECT_EQ(modes->text().toStdString(), "Shuffle on · Repeat off");
        repeat->click();
        EXPECT_EQ(modes->text().toStdString(), "Shuffle on · Repeat on");
        EXPECT_EQ(shuffle->toolTip().toStdString(), "Shuffle is on");
        QTest::qWait(50);
        EXPECT_NE(shuffle->grab().toImage(), shuffleOff);
        EXPECT_NE(repeat->grab().toImage(), repeatOff);
        window.grab().save(dark ? QStringLiteral(QUIBREL_TEST_OUTPUT "/player-modes-dark.png")
                                : QStringLiteral(QUIBREL_TEST_OUTPUT "/player-modes-light.png"));
        // Turned from elsewhere (a remote), the same.
        window.setShuffle(false);
        EXPECT_EQ(modes->text().toStdString(), "Shuffle off · Repeat on");
        EXPECT_EQ(QAccessible::queryAccessibleInterface(modes)->text(QAccessible::Description),
                  modes->text());
    }
}

// A screen reader reads each value label's name and its value.
TEST(PlayerGlance, ValueLabelsGiveTheirTextToScreenReaders) {
    testApplication();
    PlayerWindow window;
    window.addSongs({kFormats + "ym6-effects.ym"}, true);
    window.show();
    ASSERT_TRUE(waitFor([&] { return named<QLabel>(window, "Title")->text() == "All effects"; }));
    window.pause();
    ASSERT_TRUE(waitFor([&] { return window.status() == PlayStatus::Paused; }));
    QTest::qWait(150);
    for (const char* name :
         {"Title", "Author", "File", "Format", "Position", "Length", "Volume in decibels"}) {
        QLabel* label = named<QLabel>(window, name);
        ASSERT_NE(label, nullptr) << name;
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(told, nullptr) << name;
        EXPECT_EQ(told->text(QAccessible::Name).toStdString(), name);
        EXPECT_FALSE(label->text().isEmpty()) << name;
        EXPECT_EQ(told->text(QAccessible::Description).toStdString(), label->text().toStdString()) << name;
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(named<QLabel>(window, "Format"))
                  ->text(QAccessible::Description)
                  .toStdString(),
              "YM6, 1.773 MHz clock, 50 Hz frames, as ZX Spectrum, ABC stereo");
}

// The bar's value, its accessible value and its tooltip are seconds; a
// frame asked for is still the frame heard, and a drag left on a second
// lands on that second's frame.
TEST(PlayerGlance, SeekBarCountsSeconds) {
    testApplication();
    PlayerWindow window;
    window.addSongs({kDemoYm3}, true);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.view().hasSong; }));
    window.pause();
    window.seekToFrame(1234);  // 24.68 s at 50 frames a second
    ASSERT_TRUE(waitFor([&] { return window.view().frame == 1234; }));
    QSlider* bar = named<QSlider>(window, "Seek");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(waitFor([&] { return bar->value() == 24; })) << bar->value();
    const PlayerView heard = window.view();
    EXPECT_EQ(bar->maximum(), heard.song.lengthSamples / heard.sampleRate);
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(told, nullptr);
    ASSERT_NE(told->valueInterface(), nullptr);
    EXPECT_EQ(told->valueInterface()->currentValue().toInt(), 24);
    EXPECT_EQ(told->valueInterface()->maximumValue().toInt(), bar->maximum());
    EXPECT_TRUE(bar->toolTip().startsWith("0:24 of ")) << bar->toolTip().toStdString();

    bar->setSliderDown(true);
    bar->setSliderPosition(30);
    bar->setSliderDown(false);
    EXPECT_TRUE(waitFor([&] { return window.view().frame == 30 * 50; })) << window.view().frame;
    EXPECT_TRUE(waitFor([&] { return bar->value() == 30; })) << bar->value();
}

QAction* actionNamed(const PlayerWindow& window, const QString& text) {
    for (QAction* action : window.findChildren<QAction*>())
        if (action->text() == text) return action;
    return nullptr;
}

// Playback > Song loops and Fade out reach the song heard (its length grows
// by the loop part, it goes on where it was; forever shows one pass) and
// come back in the next session.
TEST(PlayerGlance, SongEndSettingsReachTheCoreAndAreKept) {
    testApplication();
    const std::string path = kFormats + "ym6-effects.ym";  // 200 frames, loop frame 50
    {
        PlayerWindow window;
        window.session().sound.engine = SoundEngine::Classic;  // lengths at its 22050 Hz
        window.addSongs({path}, true);
        window.show();
        ASSERT_TRUE(waitFor([&] { return window.view().hasSong; }));
        window.pause();
        EXPECT_EQ(window.view().song.lengthSamples, 200 * 441);
        window.seekToFrame(100);
        ASSERT_TRUE(waitFor([&] { return window.view().frame == 100; }));
        QAction* twice = actionNamed(window, "Loop &2 times");
        QAction* fade = actionNamed(window, "&3 seconds");
        ASSERT_NE(twice, nullptr);
        ASSERT_NE(fade, nullptr);
        twice->trigger();
        fade->trigger();
        ASSERT_TRUE(waitFor([&] { return window.view().song.lengthSamples == (200 + 2 * 150) * 441; }))
            << window.view().song.lengthSamples;
        EXPECT_EQ(window.view().frame, 100);
        EXPECT_TRUE(twice->isChecked());
        // Forever: one pass shown as the length, the song where it was, no
        // fade to choose.
        QAction* forever = actionNamed(window, "&Forever");
        ASSERT_NE(forever, nullptr);
        forever->trigger();
        ASSERT_TRUE(waitFor([&] { return window.view().song.forever; }));
        EXPECT_EQ(window.view().song.lengthSamples, 200 * 441);
        EXPECT_EQ(window.view().frame, 100);
        EXPECT_TRUE(forever->isChecked());
        EXPECT_FALSE(twice->isChecked());
        EXPECT_FALSE(fade->isEnabled());
        window.saveSession();
    }
    PlayerWindow after;
    after.restoreSession(false);
    EXPECT_TRUE(after.session().sound.forever);
    EXPECT_EQ(after.session().sound.engine, SoundEngine::Classic) << "the engine chosen is kept";
    EXPECT_EQ(after.session().sound.loops, 2);
    EXPECT_EQ(after.session().sound.fadeSeconds, 3.0);
    EXPECT_TRUE(actionNamed(after, "&Forever")->isChecked());
    EXPECT_FALSE(actionNamed(after, "Loop &2 times")->isChecked());
    EXPECT_TRUE(actionNamed(after, "&3 seconds")->isChecked());
    // Back to a count of loops: the fade comes back with it.
    actionNamed(after, "Loop &2 times")->trigger();
    EXPECT_FALSE(after.session().sound.forever);
    EXPECT_TRUE(actionNamed(after, "&3 seconds")->isEnabled());
    QSettings().remove(QStringLiteral("loops"));
    QSettings().remove(QStringLiteral("forever"));
    QSettings().remove(QStringLiteral("fade"));
    // A session that never chose an engine listens as the song's machine.
    QSettings().remove(QStringLiteral("engine"));
    PlayerWindow fresh;
    fresh.restoreSession(false);
    EXPECT_EQ(fresh.session().sound.engine, SoundEngine::Hifi);
    QAction* hifi = actionNamed(fresh, "Hi-fi (44100 Hz)");
    ASSERT_NE(hifi, nullptr);
    EXPECT_TRUE(hifi->isChecked());
}

struct FitCase {
    QRect frame;
    QRect available;
    QRect fitted;
};

// Cases show as rectangles in ctest's list, not as raw bytes.
void PrintTo(const QRect& r, std::ostream* out) {
    *out << r.x() << "," << r.y() << "+" << r.width() << "x" << r.height();
}

void PrintTo(const FitCase& c, std::ostream* out) {
    PrintTo(c.frame, out);
    *out << " on ";
    PrintTo(c.available, out);
}

class FittedToScreen : public testing::TestWithParam<FitCase> {};

TEST_P(FittedToScreen, IsWhollyOnTheScreen) {
    const FitCase& c = GetParam();
    EXPECT_EQ(fittedToScreen(c.frame, c.available), c.fitted);
    EXPECT_TRUE(c.available.contains(fittedToScreen(c.frame, c.available)));
}

INSTANTIATE_TEST_SUITE_P(Geometries, FittedToScreen,
                         testing::Values(
                             // Already on the screen: left alone.
                             FitCase{{100, 50, 760, 560}, {0, 0, 1920, 1080}, {100, 50, 760, 560}},
                             // Saved on a larger screen, further right and down: moved in.
                             FitCase{{2000, 1200, 760, 560}, {0, 0, 1280, 800}, {520, 240, 760, 560}},
                             // Larger than the screen: shrunk to it.
                             FitCase{{0, 0, 2500, 1400}, {0, 0, 1280, 800}, {0, 0, 1280, 800}},
                             // On a screen to the left that is gone; a panel at the top.
                             FitCase{{-1500, 10, 800, 600}, {0, 32, 1024, 736}, {0, 32, 800, 600}},
                             // A second screen's free area, off the origin.
                             FitCase{{100, 100, 900, 900}, {1920, 24, 1280, 776}, {1920, 24, 900, 776}}));

struct ScreenCase {
    const char* name;
    QRect savedOn;  // the free area of the screen the window was saved on (empty: not kept)
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class SavedGeometry : public testing::TestWithParam<ScreenCase> {};

// A session saved with the window on a larger screen, or on a screen that
// is gone, with the window off this one's edges and larger than it, comes
// back wholly on the screen it opens on.
TEST_P(SavedGeometry, FitsTheScreenItOpensOn) {
    testApplication();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QByteArray saved;
    {
        PlayerWindow big;
        big.setGeometry(available.right() + 400, available.bottom() + 300, available.width() + 600,
                        available.height() + 400);
        saved = big.saveGeometry();
    }
    QSettings().setValue(QStringLiteral("geometry"), saved);
    QSettings().setValue(QStringLiteral("screenArea"), GetParam().savedOn);
    PlayerWindow window;
    window.restoreSession(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " on "
        << available.width() << "x" << available.height();
    QSettings().remove(QStringLiteral("geometry"));
    QSettings().remove(QStringLiteral("screenArea"));
}

INSTANTIATE_TEST_SUITE_P(Screens, SavedGeometry,
                         testing::Values(ScreenCase{"larger", {0, 0, 3840, 2160}},
                                         ScreenCase{"gone", {-1920, 0, 1920, 1080}},
                                         ScreenCase{"notKept", {}}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

}  // namespace
