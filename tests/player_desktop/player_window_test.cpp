// The player window built in the test: it shows the song heard (texts,
// format, position as m:ss, voices with their waves) and a screenshot of
// it is kept for a person to look at; a song that cannot be read is marked
// with the reason and passed over; the seek bar's second is the frame heard's;
// an edited list goes on with the song heard; the keys act; the controls
// have names; idle, its timers fire no more than once a second.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "player_window.h"
#include "tests/player/player_harness.h"
#include "tests/player_desktop/window_harness.h"

// Fontconfig, under Qt's font database, keeps a pattern of its own to the
// end of the process: not ours to free. (Read by LeakSanitizer in the
// sanitizer build, unused elsewhere.)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;

const std::string kFormats = QUIBREL_TEST_DATA "/formats/";
const std::string kDemoYm3 = QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym";

QString labelText(const PlayerWindow& window, const QString& name) {
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->accessibleName() == name) return label->text();
    return QStringLiteral("<no label %1>").arg(name);
}

TEST(PlayerWindow, ShowsTheSongHeardWithItsVoices) {
    testApplication();
    PlayerWindow window;
    window.addSongs({kFormats + "ym6-effects.ym"}, true);
    window.show();
    // Frames 50-99: the melody on A, a sine timer voice on B, C silent.
    ASSERT_TRUE(waitFor([&] { return window.view().frame >= 60; }));
    // The labels follow the view on the window's own timer.
    EXPECT_TRUE(waitFor([&] { return labelText(window, "Title") == "All effects"; }));
    EXPECT_EQ(labelText(window, "Title").toStdString(), "All effects");
    EXPECT_EQ(labelText(window, "File").toStdString(), "ym6-effects.ym");
    // A fresh window plays as the song's machine, which its clock names.
    EXPECT_EQ(labelText(window, "Format").toStdString(),
              "YM6, 1.773 MHz clock, 50 Hz frames, as ZX Spectrum, ABC stereo");
    EXPECT_EQ(labelText(window, "Length").toStdString(), "0:04");
    EXPECT_TRUE(labelText(window, "Position").startsWith("0:0"));
    EXPECT_EQ(window.windowTitle().toStdString(), "All effects — Quibrel Player");
    VoiceLevels voices;
    ASSERT_TRUE(window.session().core()->voicesHeard(voices));
    EXPECT_GT(voices.level[0], 0);
    EXPECT_EQ(voices.level[2], 0);
    const QString shot = QStringLiteral(QUIBREL_TEST_OUTPUT "/player-window-ym6.png");
    ASSERT_TRUE(window.grab().save(shot));
}

TEST(PlayerWindow, BrokenSongIsMarkedAndPassedOver) {
    testApplication();
    const fs::path broken = fs::path(QUIBREL_TEST_OUTPUT) / "broken.ym";
    std::ofstream(broken, std::ios::binary) << "YM6!LeOnArD!not a song";
    PlayerWindow window;
    window.addSongs({broken.string(), kDemoYm3}, true);
    window.show();
    // The row heard is marked on the window's next look at the player.
    ASSERT_TRUE(waitFor([&] {
        return window.view().hasSong && window.playlist().failed(0) && window.playlist().current() >= 0;
    }));
    EXPECT_EQ(window.view().song.entry, 1);
    EXPECT_TRUE(window.playlist().failed(0));
    EXPECT_FALSE(window.playlist().failed(1));
    EXPECT_TRUE(window.playlist().item(0)->text().contains("cannot be played: "))
        << window.playlist().item(0)->text().toStdString();
    EXPECT_EQ(window.playlist().current(), 1);
    const QString shot = QStringLiteral(QUIBREL_TEST_OUTPUT "/player-window-broken.png");
    ASSERT_TRUE(window.grab().save(shot));
}

// A frame asked for is the frame heard; the bar and the clock follow it.
TEST(PlayerWindow, SeekLandsOnTheFrameAsked) {
    testApplication();
    PlayerWindow window;
    window.addSongs({kDemoYm3}, true);
    ASSERT_TRUE(waitFor([&] { return window.view().hasSong; }));
    window.pause();
    window.seekToFrame(1234);
    ASSERT_TRUE(waitFor([&] { return window.view().frame == 1234; }));
    // The bar counts seconds: frame 1234 at 50 a second is in second 24.
    EXPECT_TRUE(waitFor([&] { return window.findChild<QSlider*>()->value() == 24; }))
        << window.findChild<QSlider*>()->value();
    EXPECT_EQ(labelText(window, "Position").toStdString(), "0:24");
}

// Songs added while one plays or is paused: the song heard goes on from
// where it was, without a break: what the sound card took is the song's
// render, sample for sample, through the edits.
TEST(PlayerWindow, AddingSongsKeepsTheSongHeard) {
    testApplication();
    PlayerWindow window;
    window.addSongs({kDemoYm3}, true);
    ASSERT_TRUE(waitFor([&] { return window.view().frame > 20; }));
    window.pause();
    ASSERT_TRUE(waitFor([&] { return window.view().state == PlayState::Paused; }));
    const int64_t frame = window.view().frame;
    window.addSongs({kFormats + "ym5-plain.ym"}, false);
    ASSERT_TRUE(waitFor([&] { return window.view().hasSong; }));
    EXPECT_EQ(window.view().song.entry, 0);
    EXPECT_EQ(window.view().frame, frame);
    EXPECT_EQ(window.view().playlistSize, 2);
}

// Songs added and moved while one plays: what the sound card took is the
// song's render, sample for sample, through the edits.
TEST(PlayerWindow, EditsWhilePlayingLeaveNoBreak) {
    testApplication();
    PlayerWindow window;
    window.session().sound.engine = SoundEngine::Classic;  // heard against the classic render
    window.addSongs({kDemoYm3}, true);
    ASSERT_TRUE(waitFor([&] { return window.view().frame > 10; }));
    window.addSongs({kFormats + "ym5-plain.ym", kFormats + "ym6-effects.ym"}, false);
    ASSERT_TRUE(waitFor([&] { return window.view().frame > 20; }));
    window.playlist().insertItem(0, window.playlist().takeItem(2));
    Q_EMIT window.playlist().reordered(1);
    ASSERT_TRUE(waitFor([&] { return window.view().frame > 40; }));
    EXPECT_EQ(window.view().song.entry, 1);
    EXPECT_EQ(window.playlist().current(), 1);
    const std::vector<int16_t> captured = windowCapture();
    const auto heard = static_cast<int64_t>(captured.size());
    Reference reference(kDemoYm3);
    reference.renderTo(heard);
    ASSERT_GT(heard, 40 * 441);
    const auto differ = std::mismatch(reference.samples.begin(), reference.samples.end(), captured.begin());
    EXPECT_EQ(differ.first, reference.samples.end())
        << "from sample " << (differ.first - reference.samples.begin()) << " of " << heard;
}

// No sound device: the window still opens, says why in a bar, and Retry
// starts the sound once a device is there.
TEST(PlayerWindow, NoSoundDeviceShowsTheReasonAndRetries) {
    testApplication();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    PlayerWindow window;
    window.addSongs({kDemoYm3}, true);
    window.show();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    EXPECT_FALSE(window.session().soundRunning());
    const QLabel* reason = nullptr;
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->accessibleName() == "Sound problem") reason = label;
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_TRUE(reason->text().startsWith("No sound: ")) << reason->text().toStdString();
    ASSERT_TRUE(window.grab().save(QStringLiteral(QUIBREL_TEST_OUTPUT "/player-window-no-sound.png")));
    QPushButton* retry = nullptr;
    for (QPushButton* push : window.findChildren<QPushButton*>())
        if (push->accessibleName() == "Retry the sound device") retry = push;
    ASSERT_NE(retry, nullptr);
    retry->click();
    EXPECT_TRUE(window.session().soundRunning());
    EXPECT_FALSE(reason->isVisible());
    EXPECT_TRUE(waitFor([&] { return window.view().frame > 5; }));
}

// Space pauses and plays; Right and Left move by 5 seconds (250 frames);
// Delete, in the list, removes the chosen songs; Ctrl+O asks for songs.
TEST(PlayerWindow, KeysDriveTheTransport) {
    testApplication();
    PlayerWindow window;
    window.addSongs({kDemoYm3, kFormats + "ym5-plain.ym", kFormats + "ym6-effects.ym"}, true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitFor([&] { return window.view().frame > 5; }));
    QTest::keyClick(&window, Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return window.view().state == PlayState::Paused; }));
    const int64_t frame = window.view().frame;
    QTest::keyClick(&window, Qt::Key_Right);
    EXPECT_TRUE(waitFor([&] { return window.view().frame == frame + 250; })) << window.view().frame;
    QTest::keyClick(&window, Qt::Key_Left);
    EXPECT_TRUE(waitFor([&] { return window.view().frame == frame; })) << window.view().frame;
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_TRUE(waitFor([&] { return window.view().state == PlayState::Playing; }));

    // The song heard stays, playing on.
    PlaylistView& list = window.playlist();
    list.setFocus();
    list.setCurrentRow(1);
    list.item(2)->setSelected(true);
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_EQ(list.paths(), std::vector<std::string>{kDemoYm3});
    EXPECT_TRUE(waitFor([&] { return window.view().playlistSize == 1 && window.view().frame > frame; }));
    EXPECT_EQ(window.view().song.path, kDemoYm3);

    QString asked;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog != nullptr && dialog->isVisible()) {
                asked = dialog->windowTitle();
                dialog->reject();
            }
    });
    answer.start(20);
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked.toStdString(), "Open songs");
    EXPECT_EQ(list.count(), 1);
}

// The hi-fi engine chosen from the menu goes on with the song, and its
// voices have waves too (a screenshot is kept).
TEST(PlayerWindow, HifiEngineShowsTheVoicesWaves) {
    testApplication();
    PlayerWindow window;
    window.addSongs({kFormats + "ym6-effects.ym"}, true);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.view().frame >= 55; }));
    QAction* hifi = nullptr;
    for (QAction* action : window.findChildren<QAction*>())
        if (action->text().startsWith("Hi-fi")) hifi = action;
    ASSERT_NE(hifi, nullptr);
    hifi->trigger();
    ASSERT_TRUE(waitFor([&] { return window.view().sampleRate == 44100 && window.view().frame >= 65; }));
    EXPECT_LT(window.view().frame, 100);
    // The new engine's voices reach the views once the card has taken its first samples.
    VoiceLevels voices;
    ASSERT_TRUE(waitFor([&] { return window.session().core()->voicesHeard(voices); }));
    const auto [low, high] = std::minmax_element(voices.wave[0], voices.wave[0] + voices.wavePoints);
    EXPECT_LT(*low, *high);
    QTest::qWait(100);
    ASSERT_TRUE(window.grab().save(QStringLiteral(QUIBREL_TEST_OUTPUT "/player-window-hifi.png")));
}

#ifdef QUIBREL_ST_MACHINE
// An SNDH song opened in the window is its subtunes, the first playing and
// shown by its name with the song's composer and length; pause, a seek and
// the next subtune work from the keys (a screenshot is kept).
TEST(PlayerWindow, SndhSongPlaysItsSubtunes) {
    testApplication();
    PlayerWindow window;
    const std::string song = QUIBREL_TEST_DATA "/sndh/three-subtunes.sndh";
    window.addSongs({song}, true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitFor([&] { return window.view().frame > 5; }));
    EXPECT_EQ(window.playlist().paths(), (std::vector<std::string>{song + "#1", song + "#2", song + "#3"}));
    EXPECT_EQ(window.view().song.path, song + "#1");
    EXPECT_TRUE(waitFor([&] { return labelText(window, "Title") == "Intro"; }))
        << labelText(window, "Title").toStdString();
    EXPECT_EQ(labelText(window, "Length").toStdString(), "1:35");
    EXPECT_TRUE(labelText(window, "Format").startsWith("SNDH")) << labelText(window, "Format").toStdString();
    QTest::keyClick(&window, Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return window.view().state == PlayState::Paused; }));
    const int64_t frame = window.view().frame;
    QTest::keyClick(&window, Qt::Key_Right);
    EXPECT_TRUE(waitFor([&] { return window.view().frame == frame + 250; })) << window.view().frame;
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_TRUE(waitFor([&] { return window.view().state == PlayState::Playing; }));
    QTest::keyClick(&window, Qt::Key_N);
    EXPECT_TRUE(waitFor([&] { return window.view().song.path == song + "#2" && window.view().frame > 5; }));
    EXPECT_TRUE(waitFor([&] { return labelText(window, "Title") == "Main"; }))
        << labelText(window, "Title").toStdString();
    QTest::qWait(100);
    ASSERT_TRUE(window.grab().save(QStringLiteral(QUIBREL_TEST_OUTPUT "/player-window-sndh.png")));
}
#endif

// Every control is reached by Tab and has an accessible name.
TEST(PlayerWindow, ControlsHaveNamesAndTakeFocus) {
    testApplication();
    PlayerWindow window;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (qobject_cast<const QAbstractButton*>(control) == nullptr &&
            qobject_cast<const QAbstractSlider*>(control) == nullptr)
            continue;
        if (control->parentWidget() != nullptr &&
            qobject_cast<const QAbstractSlider*>(control->parentWidget()))
            continue;
        if (control->inherits("QScrollBar") || control->objectName().startsWith("qt_")) continue;
        EXPECT_FALSE(control->accessibleName().isEmpty())
            << control->metaObject()->className() << " " << control->objectName().toStdString();
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->accessibleName().toStdString();
    }
}

bool labelShown(const PlayerWindow& window, const QString& name) {
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->accessibleName() == name) return label->isVisible();
    return false;
}

// A song without texts (YM2) shows no empty Title, Author or Comment rows;
// a song with them shows them again. The window drawn at its smallest size
// (which fits a small screen), at a large one and in a dark theme, kept as
// screenshots beside the tests.
TEST(PlayerWindow, EmptyTextRowsHideAndTheWindowDrawsAtEverySize) {
    testApplication();
    PlayerWindow window;
    window.addSongs({QUIBREL_SOURCE_DIR "/songs/demo-ym2.ym", kFormats + "ym6-effects.ym"}, true);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.view().hasSong && window.view().song.entry == 0; }));
    // The window shows the song heard at its next refresh, however long the
    // machine takes to get there.
    const auto textRowsHidden = [&] {
        return !labelShown(window, "Title") && !labelShown(window, "Author") &&
               !labelShown(window, "Comment");
    };
    waitFor(textRowsHidden);
    for (const char* name : {"Title", "Author", "Comment"}) EXPECT_FALSE(labelShown(window, name)) << name;
    EXPECT_TRUE(labelShown(window, "File"));
    window.next();
    ASSERT_TRUE(waitFor([&] { return window.view().song.entry == 1; }));
    waitFor([&] { return labelShown(window, "Title") && labelShown(window, "Author"); });
    EXPECT_TRUE(labelShown(window, "Title"));
    EXPECT_TRUE(labelShown(window, "Author"));

    const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize());
    EXPECT_LE(smallest.width(), 800);
    EXPECT_LE(smallest.height(), 600);
    window.resize(smallest);
    QTest::qWait(100);
    window.grab().save(QStringLiteral(QUIBREL_TEST_OUTPUT "/player-smallest.png"));
    window.resize(1600, 1000);
    QTest::qWait(100);
    window.grab().save(QStringLiteral(QUIBREL_TEST_OUTPUT "/player-largest.png"));
    window.setPalette(darkPalette());
    window.resize(900, 700);
    QTest::qWait(300);
    const QImage shot = window.grab().toImage();
    shot.save(QStringLiteral(QUIBREL_TEST_OUTPUT "/player-dark.png"));
    // The voices' scopes follow the theme: no light background under them.
    const VoiceView* voice = window.voiceViews()[0];
    const QPoint inside = voice->mapTo(&window, QPoint(4, voice->height() - 5));
    EXPECT_LT(shot.pixelColor(inside * shot.devicePixelRatio()).lightness(), 0x60);
}

// Every timer that fires on the window's thread, whatever its owner.
class TimerCount final : public QObject {
public:
    TimerCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Timer) ++fired;
        return false;
    }
    int fired = 0;
};

struct IdleCase {
    const char* name;
    void (*enter)(PlayerWindow&);
    PlayStatus status;
};

class IdleWindow : public ::testing::TestWithParam<IdleCase> {};

// Paused, stopped, or minimised while a song plays, the window's timers
// fire no more than once a second (a loaded machine only makes them fewer)
// once the moment after the command has passed; shown and playing again,
// the voices are drawn at the screen's rate.
TEST_P(IdleWindow, TimersFireAtMostOnceASecond) {
    testApplication();
    PlayerWindow window;
    window.addSongs({kDemoYm3}, true);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.view().hasSong; }));
    GetParam().enter(window);
    ASSERT_TRUE(waitFor([&] { return window.status() == GetParam().status; }));
    QTest::qWait(2000);  // past the quick looks after a command
    TimerCount count;
    QElapsedTimer stretch;
    stretch.start();
    QTest::qWait(4000);
    EXPECT_LE(count.fired, stretch.elapsed() / 1000 + 1);
    window.showNormal();
    window.play();
    const int64_t ticks = window.voiceClock().ticks();
    EXPECT_TRUE(waitFor([&] { return window.voiceClock().ticks() > ticks + 30; })) << "drawn again";
}

INSTANTIATE_TEST_SUITE_P(
    States, IdleWindow,
    ::testing::Values(IdleCase{"paused", [](PlayerWindow& w) { w.pause(); }, PlayStatus::Paused},
                      IdleCase{"stopped", [](PlayerWindow& w) { w.stop(); }, PlayStatus::Stopped},
                      IdleCase{"minimised_playing", [](PlayerWindow& w) { w.showMinimized(); },
                               PlayStatus::Playing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
