// The player window's playlist and what it keeps, built in the test: files
// dropped from a file manager are copied in (never moved away from it),
// rows dragged within the list take the song heard with them, M3U lists
// saved and opened through the File menu's dialogs, the session brought
// back at the next start, and the Settings menu changing what is played.
// Runs on Qt's minimal platform, which carries a drag inside the program
// through to its drop as a person's drag.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "player_window.h"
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
const std::string kDemoYm2 = QUIBREL_SOURCE_DIR "/songs/demo-ym2.ym";
const std::string kDemoYm3 = QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym";
const std::string kPlain = kFormats + "ym5-plain.ym";
const std::string kEffects = kFormats + "ym6-effects.ym";

QApplication& paneApplication() {
    return testApplication("minimal:enable_fonts");
}

// A folder of the test's own, empty.
fs::path freshFolder(const std::string& name) {
    const fs::path folder = fs::path(QUIBREL_TEST_OUTPUT) / "playlist-pane" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A window playing `paths` from the first, once that song is heard.
void startPlaying(PlayerWindow& window, const std::vector<std::string>& paths) {
    window.addSongs(paths, true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitFor([&] { return window.view().frame > 10; }));
}

QAction* menuAction(PlayerWindow& window, const QStringList& path) {
    QList<QAction*> actions = window.menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& text : path) {
        found = nullptr;
        for (QAction* action : actions)
            if (action->text() == text) found = action;
        if (found == nullptr) return nullptr;
        if (found->menu() != nullptr) actions = found->menu()->actions();
    }
    return found;
}

// Answers the next file dialog with file (or cancels it, when empty) as
// soon as it shows; its title is kept in *title.
class DialogAnswer {
public:
    explicit DialogAnswer(QString file, QString* title = nullptr) : file_(std::move(file)), title_(title) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { answer(); });
        poll_.start(20);
    }

private:
    void answer() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(top);
            if (dialog == nullptr || !dialog->isVisible()) continue;
            poll_.stop();
            if (title_ != nullptr) *title_ = dialog->windowTitle();
            if (file_.isEmpty()) return dialog->reject();
            // Typed into the name field, as a person does; the dialog checks it.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name != nullptr) name->setText(file_);
            static_cast<QDialog*>(dialog)->accept();
        }
    }

    QString file_;
    QString* title_;
    QTimer poll_;
};

struct DropCase {
    const char* name;
    bool onList;  // else on the now-playing part of the window
    Qt::DropActions offered;
    bool folder;  // the songs' folder dropped, else the songs
};

// A file manager deletes what a drop took as a move: whatever it offers,
// the songs are added and the drop is never answered as a move. The song
// heard goes on.
TEST(PlaylistPane, FilesDroppedFromOutsideAreCopiedIn) {
    paneApplication();
    const fs::path folder = freshFolder("dropped");
    fs::copy_file(kPlain, folder / "b-plain.ym");
    fs::copy_file(kEffects, folder / "a-effects.ym");
    std::ofstream(folder / "notes.txt") << "not a song\n";
    const std::vector<std::string> added = {(folder / "a-effects.ym").string(),
                                            (folder / "b-plain.ym").string()};
    const DropCase cases[] = {
        {"songs offered as move or copy", true, Qt::MoveAction | Qt::CopyAction, false},
        {"songs offered as a move only", true, Qt::MoveAction, false},
        {"a folder offered as a move only", true, Qt::MoveAction, true},
        {"songs offered as move or link", true, Qt::MoveAction | Qt::LinkAction, false},
        {"songs on the now-playing part", false, Qt::MoveAction | Qt::CopyAction, false},
    };
    for (const DropCase& drop : cases) {
        SCOPED_TRACE(drop.name);
        PlayerWindow window;
        startPlaying(window, {kDemoYm3});
        QMimeData data;
        QList<QUrl> urls;
        if (drop.folder) urls << QUrl::fromLocalFile(QString::fromStdString(folder.string()));
        for (const std::string& path : drop.folder ? std::vector<std::string>{} : added)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        data.setUrls(urls);
        QWidget* list = window.playlist().viewport();
        const QPoint at = drop.onList ? list->mapTo(&window, list->rect().center())
                                      : QPoint(window.width() / 2, window.menuBar()->height() + 20);
        const int64_t frameBefore = window.view().frame;

        // As the platform delivers them: to the window, which finds the widget.
        QDragEnterEvent enter(at, drop.offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.windowHandle(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_NE(enter.dropAction(), Qt::MoveAction);
        QDropEvent dropped(at, drop.offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.windowHandle(), &dropped);

        EXPECT_TRUE(dropped.isAccepted());
        EXPECT_NE(dropped.dropAction(), Qt::MoveAction);
        if (drop.offered & Qt::CopyAction) {
            EXPECT_EQ(dropped.dropAction(), Qt::CopyAction);
        }
        std::vector<std::string> expected = {kDemoYm3};
        expected.insert(expected.end(), added.begin(), added.end());
        EXPECT_EQ(window.playlist().paths(), expected);
        ASSERT_TRUE(
            waitFor([&] { return window.view().playlistSize == 3 && window.view().frame > frameBefore; }));
        EXPECT_EQ(window.view().song.entry, 0);
        EXPECT_EQ(window.view().state, PlayState::Playing);
    }
}

// Drags rows of the list as a person does: clicks them (the others with
// Ctrl), presses on the first and moves it to just above row `before`
// (below the last row when it is -1), where the button is let go.
void dragRows(PlayerWindow& window, const std::vector<int>& rows, int before) {
    PlaylistView& list = window.playlist();
    QWindow* screen = window.windowHandle();
    const auto inWindow = [&](QPoint inList) { return list.viewport()->mapTo(&window, inList); };
    const auto middle = [&](int row) { return inWindow(list.visualItemRect(list.item(row)).center()); };
    for (size_t i = 0; i < rows.size(); ++i)
        QTest::mouseClick(screen, Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          middle(rows[i]));
    const QRect last = list.visualItemRect(list.item(list.count() - 1));
    const QPoint target = before >= 0
                              ? inWindow(list.visualItemRect(list.item(before)).topLeft() + QPoint(8, 1))
                              : inWindow(last.bottomLeft() + QPoint(8, last.height()));
    // The drag's own event loop runs from the second move until the release.
    QTimer::singleShot(50, [screen, target] {
        QTest::mouseMove(screen, target);
        QTimer::singleShot(50, [screen, target] { QTest::mouseRelease(screen, Qt::LeftButton, {}, target); });
    });
    const QPoint from = middle(rows[0]);
    QTest::mousePress(screen, Qt::LeftButton, {}, from);
    QTest::mouseMove(screen, from + QPoint(0, 4));
    QTest::mouseMove(screen, from + QPoint(0, 3 * QApplication::startDragDistance()));
}

// Double-clicking a song plays it.
void doubleClickRow(PlayerWindow& window, int row) {
    const PlaylistView& list = window.playlist();
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {},
                       list.viewport()->mapTo(&window, list.visualItemRect(list.item(row)).center()));
}

struct ReorderCase {
    const char* name;
    std::vector<int> dragged;
    int before;
    std::vector<int> order;  // the old rows in their new places
    int heardNow;
};

// The list's entry of the song heard follows it wherever the rows go, and
// the song goes on from where it was.
TEST(PlaylistPane, DraggedRowsTakeTheSongHeardWithThem) {
    paneApplication();
    const std::vector<std::string> songs = {kPlain, kDemoYm3, kEffects, kDemoYm2};
    const ReorderCase cases[] = {
        {"the song heard dragged below the last", {1}, -1, {0, 2, 3, 1}, 3},
        {"another song dragged above the first", {3}, 0, {3, 0, 1, 2}, 2},
        {"the songs around it dragged below the last", {0, 2}, -1, {1, 3, 0, 2}, 0},
    };
    for (const ReorderCase& reorder : cases) {
        SCOPED_TRACE(reorder.name);
        PlayerWindow window;
        startPlaying(window, songs);
        PlaylistView& list = window.playlist();
        doubleClickRow(window, 1);
        ASSERT_TRUE(waitFor([&] { return window.view().song.entry == 1 && window.view().frame > 10; }));
        const int64_t frameBefore = window.view().frame;

        dragRows(window, reorder.dragged, reorder.before);

        std::vector<std::string> expected;
        for (int row : reorder.order) expected.push_back(songs[static_cast<size_t>(row)]);
        EXPECT_EQ(list.paths(), expected);
        EXPECT_TRUE(waitFor([&] {
            return window.view().song.entry == reorder.heardNow && window.view().frame > frameBefore;
        })) << window.view().song.entry;
        EXPECT_EQ(window.view().song.path, kDemoYm3);
        EXPECT_EQ(window.view().state, PlayState::Playing);
        EXPECT_EQ(list.current(), reorder.heardNow);
        EXPECT_TRUE(list.item(reorder.heardNow)->font().bold());
    }
}

// Opens the M3U list `file` through the File menu's dialog.
void openList(PlayerWindow& window, const fs::path& file) {
    QAction* open = menuAction(window, {"&File", "Open &playlist…"});
    ASSERT_NE(open, nullptr);
    QString title;
    DialogAnswer answer(QString::fromStdString(file.string()), &title);
    open->trigger();
    EXPECT_EQ(title.toStdString(), "Open a playlist");
}

// A list written by another program (a byte order mark, comments, CRLF,
// paths relative to the list's folder, a song gone) opens as the songs it
// names, the missing one marked; saved again and opened in a new window,
// it is the same list.
TEST(PlaylistPane, M3uListsOpenAndSaveThroughTheFileMenu) {
    paneApplication();
    const fs::path folder = freshFolder("m3u");
    fs::create_directories(folder / "sub");
    fs::copy_file(kDemoYm3, folder / "sub" / "demo.ym");
    std::ofstream(folder / "list.m3u8", std::ios::binary)
        << "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:12,Gone - Missing\r\nmissing.ym\r\n\r\n"
        << "#EXTINF:60,Demo\r\nsub/demo.ym\r\n"
        << kPlain << "\r\n";
    const std::vector<std::string> named = {(folder / "missing.ym").string(),
                                            (folder / "sub/demo.ym").string(), kPlain};
    PlayerWindow first;
    first.show();
    openList(first, folder / "list.m3u8");
    EXPECT_EQ(first.playlist().paths(), named);
    ASSERT_TRUE(waitFor([&] { return first.view().hasSong && first.playlist().failed(0); }));
    EXPECT_EQ(first.view().song.entry, 1);
    EXPECT_FALSE(first.playlist().failed(1));
    EXPECT_TRUE(first.playlist().item(0)->text().contains("cannot be played: "));

    const fs::path saved = folder / "saved.m3u";
    QString title;
    {
        DialogAnswer answer(QString::fromStdString(saved.string()), &title);
        menuAction(first, {"&File", "&Save playlist…"})->trigger();
    }
    EXPECT_EQ(title.toStdString(), "Save the playlist");
    PlayerWindow second;
    second.show();
    openList(second, saved);
    EXPECT_EQ(second.playlist().paths(), named);
}

// What the window keeps between runs: the list, the song heard and its
// frame, volume, the playback modes, the settings and the geometry.
TEST(PlaylistPane, SessionComesBackAtTheNextStart) {
    paneApplication();
    QCoreApplication::setOrganizationName(QStringLiteral("playlist_pane_tests"));
    QSettings().clear();
    const std::vector<std::string> songs = {kPlain, kDemoYm3, kEffects};
    QByteArray geometry;
    {
        PlayerWindow before;
        startPlaying(before, songs);
        before.setGeometry(60, 70, 640, 500);
        for (QPushButton* push : before.findChildren<QPushButton*>())
            if (push->accessibleName() == "Repeat the playlist") push->click();
        doubleClickRow(before, 1);
        ASSERT_TRUE(waitFor([&] { return before.view().song.entry == 1; }));
        before.setVolumeDb(-12);
        menuAction(before, {"&Settings", "&Waveform", "Triangular"})->trigger();
        menuAction(before, {"&Settings", "Volume &curve", "Linear"})->trigger();
        menuAction(before, {"&Settings", "Voice &B"})->trigger();
        before.pause();
        before.seekToFrame(777);
        ASSERT_TRUE(waitFor([&] { return before.view().frame == 777; }));
        geometry = before.saveGeometry();
        before.close();
    }
    PlayerWindow after;
    after.restoreSession(true);
    after.show();
    EXPECT_EQ(after.playlist().paths(), songs);
    ASSERT_TRUE(waitFor([&] { return after.view().hasSong && after.view().frame == 777; }));
    EXPECT_EQ(after.view().song.entry, 1);
    EXPECT_EQ(after.view().state, PlayState::Paused);
    EXPECT_EQ(after.view().gainDb, -12.0);
    for (const QSlider* slider : after.findChildren<QSlider*>())
        if (slider->accessibleName() == "Volume") {
            EXPECT_EQ(slider->value(), -12);
        }
    const PlayerSettings& heard = after.view().settings;
    EXPECT_EQ(heard.waveform, 2);
    EXPECT_EQ(heard.volumeCurve, 2);
    EXPECT_EQ(heard.voiceEnabled[1], 0);
    EXPECT_EQ(heard.voiceEnabled[0], 1);
    EXPECT_TRUE(menuAction(after, {"&Settings", "&Waveform", "Triangular"})->isChecked());
    EXPECT_FALSE(menuAction(after, {"&Settings", "Voice &B"})->isChecked());
    bool repeat = false;
    for (QPushButton* push : after.findChildren<QPushButton*>())
        if (push->accessibleName() == "Repeat the playlist") repeat = push->isChecked();
    EXPECT_TRUE(repeat);
    EXPECT_EQ(after.saveGeometry(), geometry);
    EXPECT_EQ(after.geometry(), QRect(60, 70, 640, 500));
}

struct MenuCase {
    QStringList path;
    PlayerSetting setting;
    int value;
};

// A setting chosen from the menu is what the core plays from then on, in
// the run heard and in the next one (a list edited starts a new core), and
// the menu shows it checked.
TEST(PlaylistPane, SettingsMenuChangesWhatIsPlayed) {
    paneApplication();
    const MenuCase cases[] = {
        {{"&Settings", "&Waveform", "Scie"}, PlayerSetting::Waveform, 3},
        {{"&Settings", "Volume &curve", "Logarithm 2"}, PlayerSetting::VolumeCurve, 1},
        {{"&Settings", "&DigiDrums", "4 bits"}, PlayerSetting::DrumWidth, 4},
        {{"&Settings", "Voice &A"}, PlayerSetting::VoiceA, 0},
    };
    for (const MenuCase& menu : cases) {
        SCOPED_TRACE(menu.path.join('/').toStdString());
        PlayerWindow window;
        startPlaying(window, {kEffects});
        QAction* action = menuAction(window, menu.path);
        ASSERT_NE(action, nullptr);
        ASSERT_NE(settingValue(window.view().settings, menu.setting), menu.value);
        action->trigger();
        EXPECT_EQ(settingValue(window.view().settings, menu.setting), menu.value);
        EXPECT_EQ(action->isChecked(), menu.setting < PlayerSetting::VoiceA);
        window.addSongs({kPlain}, false);
        ASSERT_TRUE(waitFor([&] { return window.view().playlistSize == 2; }));
        EXPECT_EQ(settingValue(window.view().settings, menu.setting), menu.value);
    }
    // A voice turned off is silent from then on.
    PlayerWindow window;
    startPlaying(window, {kEffects});
    ASSERT_TRUE(waitFor([&] { return window.view().frame >= 60; }));
    menuAction(window, {"&Settings", "Voice &A"})->trigger();
    // Heard once the change reaches the card, and from then on: ten frames
    // of the song later, A is still silent.
    VoiceLevels voices;
    ASSERT_TRUE(
        waitFor([&] { return window.session().core()->voicesHeard(voices) && voices.level[0] == 0; }));
    const int64_t silentFrom = window.view().frame;
    ASSERT_TRUE(waitFor([&] { return window.view().frame >= silentFrom + 10; }));
    ASSERT_TRUE(window.session().core()->voicesHeard(voices));
    EXPECT_EQ(voices.level[0], 0);
}

}  // namespace
