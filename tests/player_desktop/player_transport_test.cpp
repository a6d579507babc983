// The window's transport as a user drives it: Space is play / pause
// whatever control has the focus; Play after the end of the list starts it
// again from every control alike; opening a song that cannot be played
// never stops the song heard; the song heard, deleted, plays on and the one
// that followed it comes next; shuffle turned on mid-song plays every song
// once; the player's keys, and sliders that keep their own arrows.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include "player_window.h"
#include "song_notifier.h"
#include "tests/player_desktop/player_bus.h"
#include "tests/player_desktop/window_harness.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

const std::string kFormats = QUIBREL_TEST_DATA "/formats/";
const std::string kDemoYm3 = QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym";
const std::string kYm5 = kFormats + "ym5-plain.ym";
const std::string kYm6 = kFormats + "ym6-effects.ym";

// The play button is named for what it does next: Play or Pause.
QPushButton* buttonNamed(const PlayerWindow& window, const QString& name) {
    for (QPushButton* push : window.findChildren<QPushButton*>())
        if (push->accessibleName() == name || (name == "Play" && push->accessibleName() == "Pause"))
            return push;
    return nullptr;
}

QSlider* sliderNamed(const PlayerWindow& window, const QString& name) {
    for (QSlider* slider : window.findChildren<QSlider*>())
        if (slider->accessibleName() == name) return slider;
    return nullptr;
}

QAction* actionNamed(const PlayerWindow& window, const QString& start) {
    for (QAction* action : window.findChildren<QAction*>())
        if (action->text().startsWith(start)) return action;
    return nullptr;
}

struct ApplicationFirst {
    ApplicationFirst() { testApplication(); }
};

// A window shown and playing songs given on its command line.
struct ShownPlayer : ApplicationFirst {
    PlayerWindow window;
    std::vector<int> started;  // rows whose songs started, as heard

    explicit ShownPlayer(const std::vector<std::string>& songs) {
        QObject::connect(&window, &PlayerWindow::songStarted,
                         [this](const SongInfo& song) { started.push_back(song.entry); });
        window.show();
        window.addSongs(songs, true);
    }
    bool exposedAndPlaying() {
        return QTest::qWaitForWindowExposed(&window) &&
               waitFor([&] { return window.view().frame > 5 && window.status() == PlayStatus::Playing; });
    }
    // The song heard near its end, so that it ends soon.
    void nearTheEnd() {
        const PlayerView heard = window.view();
        const int64_t frames = heard.song.lengthSamples * heard.song.frameRate / heard.sampleRate;
        window.seekToFrame(frames - 10);
    }
};

// Space pauses and plays again whatever control has the focus (a window
// manager gives it to one at the start); a focused button never takes it.
class SpaceWithFocusOn : public testing::TestWithParam<const char*> {};

TEST_P(SpaceWithFocusOn, PausesAndPlays) {
    ShownPlayer player({kDemoYm3, kYm5});
    ASSERT_TRUE(player.exposedAndPlaying());
    const QString name = QString::fromLatin1(GetParam());
    QWidget* focus = buttonNamed(player.window, name);
    if (focus == nullptr) focus = sliderNamed(player.window, name);
    if (name == "Playlist") focus = &player.window.playlist();
    ASSERT_NE(focus, nullptr) << GetParam();
    focus->setFocus();
    ASSERT_TRUE(waitFor([&] { return focus->hasFocus(); }));
    QTest::keyClick(focus, Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return player.window.status() == PlayStatus::Paused; }))
        << GetParam() << ": " << static_cast<int>(player.window.status());
    const int64_t frame = player.window.view().frame;
    EXPECT_GT(frame, 0);
    QTest::keyClick(focus, Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return player.window.status() == PlayStatus::Playing; }));
    EXPECT_TRUE(waitFor([&] { return player.window.view().frame > frame; }));
    EXPECT_EQ(player.window.view().song.path, kDemoYm3);
}

INSTANTIATE_TEST_SUITE_P(Controls, SpaceWithFocusOn,
                         testing::Values("Stop", "Play", "Next", "Previous", "Shuffle", "Mute", "Seek",
                                         "Volume", "Playlist"));

// After the last song (no Repeat) the player is stopped; the Play button,
// Space and Playback > Play each start the list again from the top.
class PlayAfterTheEnd : public testing::TestWithParam<const char*> {};

TEST_P(PlayAfterTheEnd, StartsTheListFromTheTop) {
    ShownPlayer player({kYm5, kYm6});
    ASSERT_TRUE(player.exposedAndPlaying());
    player.window.next();
    ASSERT_TRUE(waitFor([&] { return player.window.view().song.entry == 1; }));
    player.nearTheEnd();
    ASSERT_TRUE(waitFor([&] { return player.window.status() == PlayStatus::Stopped; }));
    const std::string way = GetParam();
    if (way == "button") {
        buttonNamed(player.window, "Play")->click();
    } else if (way == "space") {
        QTest::keyClick(&player.window, Qt::Key_Space);
    } else {
        actionNamed(player.window, "&Play / pause")->trigger();
    }
    ASSERT_TRUE(waitFor([&] { return player.window.status() == PlayStatus::Playing; })) << way;
    EXPECT_TRUE(waitFor([&] { return player.window.view().hasSong; }));
    EXPECT_EQ(player.window.view().song.entry, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryControl, PlayAfterTheEnd, testing::Values("button", "space", "menu"));

// File > Open on a song that cannot be played: the song heard goes on (with
// Shuffle on too), the new row is marked and the status bar says why.
class OpenUnplayable : public testing::TestWithParam<bool> {};

TEST_P(OpenUnplayable, LeavesTheSongHeardPlaying) {
    const fs::path broken = fs::path(QUIBREL_TEST_OUTPUT) / "cannot-play.ym";
    std::ofstream(broken, std::ios::binary) << "YM6!LeOnArD!not a song";
    ShownPlayer player({kDemoYm3, kYm5, kYm6});
    ASSERT_TRUE(player.exposedAndPlaying());
    if (GetParam()) buttonNamed(player.window, "Shuffle")->click();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog != nullptr && dialog->isVisible()) {
                // Typed into the name field, as a user does (the dialog's
                // own selectFile leaves a focused field alone).
                const QString file = QString::fromStdString(broken.string());
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(file);
                if (dialog->selectedFiles() == QStringList{file}) static_cast<QDialog*>(dialog)->accept();
            }
    });
    answer.start(20);
    QTest::keyClick(&player.window, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return player.window.playlist().count() == 4; }));
    answer.stop();
    const int64_t frame = player.window.view().frame;
    QTest::qWait(300);
    EXPECT_EQ(player.window.view().song.path, kDemoYm3);
    EXPECT_EQ(player.window.status(), PlayStatus::Playing);
    EXPECT_GT(player.window.view().frame, frame);
    EXPECT_TRUE(player.window.playlist().failed(3));
    const QString said = player.window.statusBar()->currentMessage();
    EXPECT_TRUE(said.contains("cannot-play.ym") && said.contains("cannot be played")) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(ShuffleOffOrOn, OpenUnplayable, testing::Bool());

// Delete on the song heard: it plays on to its end, then the song that
// followed it (now in the first row) starts.
TEST(PlayerTransport, DeletedSongHeardPlaysOnThenTheNext) {
    ShownPlayer player({kDemoYm3, kYm5, kYm6});
    ASSERT_TRUE(player.exposedAndPlaying());
    PlaylistView& list = player.window.playlist();
    list.setFocus();
    list.setCurrentRow(0);
    QTest::keyClick(&list, Qt::Key_Delete);
    ASSERT_EQ(list.count(), 2);
    const int64_t frame = player.window.view().frame;
    QTest::qWait(300);
    EXPECT_EQ(player.window.view().song.path, kDemoYm3);
    EXPECT_GT(player.window.view().frame, frame);
    EXPECT_EQ(player.window.status(), PlayStatus::Playing);
    player.nearTheEnd();
    ASSERT_TRUE(waitFor([&] { return player.window.view().song.path == kYm5; }));
    EXPECT_EQ(player.window.view().song.entry, 0);
    EXPECT_TRUE(waitFor([&] { return list.current() == 0; }));
}

// Shuffle turned on while a song plays: the pass is that song and every
// other song of the list, each once (skipped through with Next).
TEST(PlayerTransport, ShuffleTurnedOnPlaysEverySongOnce) {
    std::vector<std::string> songs;
    for (int s = 0; s < 11; ++s) songs.push_back(s % 2 == 0 ? kYm5 : kYm6);
    ShownPlayer player(songs);
    ASSERT_TRUE(player.exposedAndPlaying());
    player.window.next();
    ASSERT_TRUE(waitFor([&] { return !player.started.empty() && player.started.back() == 1; }));
    buttonNamed(player.window, "Shuffle")->click();
    const size_t passStart = player.started.size() - 1;
    for (int skip = 0; skip < 20 && player.window.status() != PlayStatus::Stopped; ++skip) {
        const size_t before = player.started.size();
        player.window.next();
        waitFor(
            [&] { return player.started.size() > before || player.window.status() == PlayStatus::Stopped; });
    }
    std::vector<int> pass(player.started.begin() + static_cast<std::ptrdiff_t>(passStart),
                          player.started.end());
    std::sort(pass.begin(), pass.end());
    std::vector<int> every(11);
    for (int row = 0; row < 11; ++row) every[static_cast<size_t>(row)] = row;
    EXPECT_EQ(pass, every) << testing::PrintToString(player.started);
}

// The player's keys, as in quibrel-cli play.
TEST(PlayerTransport, KeysActAsInThePlayCommand) {
    ShownPlayer player({kDemoYm3, kYm5, kYm6});
    ASSERT_TRUE(player.exposedAndPlaying());
    PlayerWindow& window = player.window;
    QTest::keyClick(&window, Qt::Key_N);
    EXPECT_TRUE(waitFor([&] { return window.view().song.entry == 1; }));
    QTest::keyClick(&window, Qt::Key_P);
    EXPECT_TRUE(waitFor([&] { return window.view().song.entry == 0; }));
    QTest::keyClick(&window, Qt::Key_Minus);
    EXPECT_EQ(window.controller().volumeDb(), -3.0);
    QTest::keyClick(&window, Qt::Key_Plus);
    EXPECT_EQ(window.controller().volumeDb(), 0.0);
    QTest::keyClick(&window, Qt::Key_M);
    EXPECT_TRUE(window.controller().muted());
    EXPECT_TRUE(buttonNamed(window, "Unmute")->isChecked());
    QTest::keyClick(&window, Qt::Key_M);
    EXPECT_FALSE(window.controller().muted());
    QTest::keyClick(&window, Qt::Key_2);
    EXPECT_EQ(window.controller().settings().voiceEnabled[1], 0);
    EXPECT_FALSE(actionNamed(window, "Voice &B")->isChecked());
    QTest::keyClick(&window, Qt::Key_2);
    EXPECT_EQ(window.controller().settings().voiceEnabled[1], 1);
    QTest::keyClick(&window, Qt::Key_S);
    EXPECT_TRUE(waitFor([&] { return window.status() == PlayStatus::Stopped && window.view().frame == 0; }));
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_TRUE(waitFor([&] { return window.status() == PlayStatus::Playing; }));
}

// A slider with the focus takes its own arrows: Left on the volume lowers
// the volume and does not seek.
TEST(PlayerTransport, FocusedVolumeTakesItsArrows) {
    ShownPlayer player({kDemoYm3});
    ASSERT_TRUE(player.exposedAndPlaying());
    player.window.pause();
    ASSERT_TRUE(waitFor([&] { return player.window.status() == PlayStatus::Paused; }));
    QTest::qWait(100);
    const int64_t frame = player.window.view().frame;
    QSlider* volume = sliderNamed(player.window, "Volume");
    volume->setFocus();
    ASSERT_TRUE(waitFor([&] { return volume->hasFocus(); }));
    QTest::keyClick(volume, Qt::Key_Left);
    EXPECT_EQ(volume->value(), -1);
    EXPECT_EQ(player.window.controller().volumeDb(), -1.0);
    QTest::qWait(200);
    EXPECT_EQ(player.window.view().frame, frame);
}

// A click on the seek bar seeks where it lands; the wheel seeks 5 seconds.
TEST(PlayerTransport, SeekBarClickAndWheelSeek) {
    ShownPlayer player({kDemoYm3});
    ASSERT_TRUE(player.exposedAndPlaying());
    player.window.pause();
    QSlider* bar = sliderNamed(player.window, "Seek");
    ASSERT_TRUE(waitFor([&] { return bar->maximum() > 0; }));
    // The bar counts seconds; the frame heard is the second's first.
    const int64_t rate = player.window.view().song.frameRate;
    ASSERT_GT(rate, 0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
    const int64_t half = int64_t{bar->maximum()} * rate / 2;
    ASSERT_TRUE(waitFor([&] {
        return std::abs(player.window.view().frame - half) < int64_t{bar->maximum()} * rate / 20;
    })) << player.window.view().frame
        << " of " << bar->maximum() << " s";
    const int64_t frame = player.window.view().frame;
    const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    EXPECT_TRUE(waitFor([&] { return player.window.view().frame == frame + 250; }))
        << player.window.view().frame << " from " << frame;
}

// Help > Keyboard shortcuts lists the keys.
TEST(PlayerTransport, HelpListsTheKeys) {
    testApplication();
    PlayerWindow window;
    window.show();
    actionNamed(window, "&Keyboard shortcuts")->trigger();
    QMessageBox* box = window.findChild<QMessageBox*>("keyboardShortcuts");
    ASSERT_NE(box, nullptr);
    for (const char* key : {"Space", "N, P", "Left, Right", "M", "1, 2, 3", "+, -"})
        EXPECT_TRUE(box->text().contains(QString::fromLatin1(key).toHtmlEscaped())) << key;
    ASSERT_TRUE(box->grab().save(QStringLiteral(QUIBREL_TEST_OUTPUT "/keyboard-shortcuts.png")));
    box->close();
}

// A desktop's notification service on the test's bus: it keeps each
// Notify call's arguments and answers with ids of its own.
class FakeNotifications final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("Notify")) return false;
        calls.push_back(message.arguments());
        connection.send(message.createReply(QVariant::fromValue(static_cast<uint>(100 + calls.size()))));
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
    std::vector<QList<QVariant>> calls;
};

// A song that starts while the window is not active is announced: its
// title, author and file; each notification replaces the one before; none
// once the setting is off.
TEST(PlayerTransport, SongStartedInTheBackgroundIsNotified) {
    testApplication();
    PrivateBus bus;
    if (!bus.running()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
    const QString address = QString::fromStdString(bus.address());
    QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("notifications-service"));
    FakeNotifications fake;
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &fake));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
    PlayerWindow window;  // never shown: not the active window
    new SongNotifier(window, QDBusConnection::connectToBus(address, QStringLiteral("notifications-client")));
    window.addSongs({kYm6, kYm5}, true);
    ASSERT_TRUE(waitFor([&] { return fake.calls.size() == 1; }));
    const QList<QVariant>& first = fake.calls[0];
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(first[1].toUInt(), 0u);
    EXPECT_EQ(first[3].toString().toStdString(), "All effects");
    EXPECT_EQ(first[4].toString().toStdString(), "Quibrel fixtures\nym6-effects.ym");
    window.next();
    ASSERT_TRUE(waitFor([&] { return fake.calls.size() == 2; }));
    EXPECT_EQ(fake.calls[1][1].toUInt(), 101u);
    actionNamed(window, "&Notify when a song starts")->setChecked(false);
    window.previous();
    ASSERT_TRUE(waitFor([&] { return window.view().song.path == kYm6; }));
    QTest::qWait(300);
    EXPECT_EQ(fake.calls.size(), 2u);
    service.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    service.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
}

}  // namespace
