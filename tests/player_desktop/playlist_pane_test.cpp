// The player window's playlist and what it keeps, built in the test: files
// dropped from a file manager are copied in (never moved away from it),
// rows dragged within the list take the song heard with them, M3U lists
// saved and opened through the File menu's dialogs, the session brought
// back at the next start, and the Settings menu changing what is played.
// Runs on Qt's minimal platform, which carries a drag inside the program
// through to its drop as a person's drag.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QStatusBar>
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
#include "tests/player/fifo_guard.h"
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
        // Folders are searched off the window's thread: the songs arrive a moment later.
        EXPECT_TRUE(waitFor([&] { return window.playlist().paths() == expected; }));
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
    // Read off the window's thread: the list arrives a moment later.
    EXPECT_TRUE(waitFor([&] { return first.playlist().paths() == named; }));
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
    EXPECT_TRUE(waitFor([&] { return second.playlist().paths() == named; }));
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
        menuAction(before, {"&Settings", "&Engine", "Classic (22050 Hz)"})
            ->trigger();  // whose settings follow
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
        menuAction(window, {"&Settings", "&Engine", "Classic (22050 Hz)"})
            ->trigger();  // whose settings follow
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

// Answers the next question box with `button` as soon as it shows; the
// question is kept in *text.
class QuestionAnswer {
public:
    QuestionAnswer(QMessageBox::StandardButton button, QString* text) : button_(button), text_(text) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(top);
                if (box == nullptr || !box->isVisible()) continue;
                poll_.stop();
                *text_ = box->text();
                box->button(button_)->click();
            }
        });
        poll_.start(20);
    }

private:
    QMessageBox::StandardButton button_;
    QString* text_;
    QTimer poll_;
};

std::vector<std::string> rowsOf(const PlaylistView& list) {
    return list.paths();
}

// The columns as read off the window's thread: the song's title (its file
// name where it has none), author, length and format; the total under the
// list; a click on a header sorts the list itself and the song heard plays
// on; the filter (Ctrl+F) shows the songs whose texts or file name hold its
// words, and Ctrl+J brings the song heard back into sight.
TEST(PlaylistPane, ColumnsSortFilterAndTheSongHeard) {
    paneApplication();
    const fs::path folder = freshFolder("columns");
    fs::copy_file(kDemoYm2, folder / "zz-untitled.ym");
    const std::string untitled = (folder / "zz-untitled.ym").string();
    PlayerWindow window;
    startPlaying(window, {kDemoYm3, kEffects, untitled, kPlain});
    PlaylistView& list = window.playlist();
    ASSERT_TRUE(waitFor(
        [&] { return list.detailsRead() && list.item(1)->text(PlaylistView::FormatColumn) == "YM6"; }));
    const QTreeWidgetItem* effects = list.item(1);
    EXPECT_EQ(effects->text(PlaylistView::TitleColumn).toStdString(), "All effects");
    EXPECT_EQ(effects->text(PlaylistView::AuthorColumn).toStdString(), "Quibrel fixtures");
    EXPECT_EQ(effects->text(PlaylistView::LengthColumn).toStdString(), "0:04");
    // A YM2 song has no texts: its file name stands for its title.
    EXPECT_EQ(list.item(2)->text(PlaylistView::TitleColumn).toStdString(), "zz-untitled.ym");
    EXPECT_EQ(list.item(2)->text(PlaylistView::FormatColumn).toStdString(), "YM2");
    EXPECT_TRUE(list.summaryLabel()->text().startsWith("4 songs, "))
        << list.summaryLabel()->text().toStdString();
    EXPECT_GT(list.knownLengthMs(), 4000);
    EXPECT_FALSE(list.summaryLabel()->text().contains("reading"));
    // The line is shown under the list, wide enough for its text.
    EXPECT_TRUE(list.summaryLabel()->isVisible());
    EXPECT_GE(list.summaryLabel()->width(),
              list.summaryLabel()->fontMetrics().horizontalAdvance(list.summaryLabel()->text()));

    // Sorted by length, longest first on a second click; the song heard goes on.
    const int64_t frameBefore = window.view().frame;
    QHeaderView* header = list.header();
    const QPoint lengthHeader(header->sectionViewportPosition(PlaylistView::LengthColumn) + 5,
                              header->height() / 2);
    for (int clicks = 1; clicks <= 2; ++clicks) {
        SCOPED_TRACE(clicks);
        QTest::qWait(QApplication::doubleClickInterval() + 50);  // two clicks, not a double-click
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, lengthHeader);
        std::vector<int64_t> lengths;
        for (int row = 0; row < list.count(); ++row) {
            const QStringList parts = list.item(row)->text(PlaylistView::LengthColumn).split(':');
            lengths.push_back(parts.value(0).toLongLong() * 60 + parts.value(1).toLongLong());
        }
        if (clicks == 1)
            EXPECT_TRUE(std::is_sorted(lengths.begin(), lengths.end()));
        else
            EXPECT_TRUE(std::is_sorted(lengths.rbegin(), lengths.rend()));
        const std::vector<std::string> rows = list.paths();
        const auto heardRow = std::find(rows.begin(), rows.end(), kDemoYm3) - rows.begin();
        EXPECT_EQ(list.current(), heardRow);
        EXPECT_TRUE(waitFor(
            [&] { return window.view().song.entry == heardRow && window.view().frame > frameBefore; }));
        EXPECT_EQ(window.view().song.path, kDemoYm3);
    }
    std::vector<std::string> sorted = rowsOf(list), before = {kDemoYm3, kEffects, untitled, kPlain};
    std::sort(sorted.begin(), sorted.end());
    std::sort(before.begin(), before.end());
    EXPECT_EQ(sorted, before);

    // The filter, over title, author and file name, whatever the case.
    QTest::keyClick(window.windowHandle(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return list.filterField()->hasFocus(); }));
    const struct {
        const char* words;
        std::vector<std::string> shown;
    } filters[] = {
        {"all EFFECTS", {kEffects}}, {"quibrel FIXTURES effects", {kEffects}}, {"untitled", {untitled}}};
    for (const auto& filter : filters) {
        SCOPED_TRACE(filter.words);
        list.filterField()->setText(QString::fromUtf8(filter.words));
        std::vector<std::string> shown;
        for (int row = 0; row < list.count(); ++row)
            if (!list.item(row)->isHidden()) shown.push_back(list.paths()[static_cast<size_t>(row)]);
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> expected = filter.shown;
        std::sort(expected.begin(), expected.end());
        if (filter.words != std::string("fixtures"))
            EXPECT_EQ(shown, expected);
        else
            EXPECT_TRUE(std::find(shown.begin(), shown.end(), kEffects) != shown.end());
    }
    // The song heard is hidden by the filter: Ctrl+J shows it, selected.
    ASSERT_TRUE(list.item(list.current())->isHidden());
    QTest::keyClick(window.windowHandle(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_TRUE(list.filterField()->text().isEmpty());
    EXPECT_FALSE(list.item(list.current())->isHidden());
    EXPECT_EQ(list.currentItem(), list.item(list.current()));
    EXPECT_TRUE(list.item(list.current())->isSelected());
    window.grab().save(QString::fromUtf8(QUIBREL_TEST_OUTPUT "/playlist-columns.png"));
    list.filterField()->setText(QStringLiteral("effects"));
    window.grab().save(QString::fromUtf8(QUIBREL_TEST_OUTPUT "/playlist-filtered.png"));
}

// A folder holding a FIFO, added through Add folder: its song joins the
// list and the FIFO is never waited on (the search opened every entry on
// the window's thread, and the window froze until something wrote to it).
TEST(PlaylistPane, AddFolderHoldingAFifoNeverWaitsOnIt) {
    paneApplication();
    const fs::path folder = freshFolder("fifo");
    fs::copy_file(kPlain, folder / "b.ym");
    FifoGuard fifo((folder / "a.ym").string(), std::chrono::seconds(20));
    ASSERT_TRUE(fifo.made());
    PlayerWindow window;
    startPlaying(window, {kDemoYm3});
    {
        DialogAnswer answer(QString::fromStdString(folder.string()));
        menuAction(window, {"&File", "Add &folder…"})->trigger();
    }
    EXPECT_TRUE(waitFor([&] { return window.playlist().count() == 2; }, 30000));
    EXPECT_EQ(window.playlist().paths(), (std::vector<std::string>{kDemoYm3, (folder / "b.ym").string()}));
    EXPECT_EQ(window.view().song.path, kDemoYm3);
    EXPECT_FALSE(fifo.hadToFree());
}

// A list of 20 lines of 1 MB and one song, and a list that is a FIFO: the
// song is opened and the status bar says what was left out; the FIFO is
// refused without waiting on it. Either used to freeze the window.
TEST(PlaylistPane, HugeAndBlockingListsAreCutOrRefused) {
    paneApplication();
    const fs::path folder = freshFolder("huge-list");
    {
        std::ofstream out(folder / "huge.m3u", std::ios::binary);
        const std::string line(1 << 20, 'x');
        for (int i = 0; i < 20; ++i) out << line << "\n";
        out << kPlain << "\n";
    }
    PlayerWindow window;
    window.show();
    openList(window, folder / "huge.m3u");
    EXPECT_TRUE(waitFor([&] { return window.playlist().paths() == std::vector<std::string>{kPlain}; }));
    EXPECT_TRUE(window.statusBar()->currentMessage().contains("20 lines too long"))
        << window.statusBar()->currentMessage().toStdString();

    FifoGuard fifo((folder / "fifo.m3u").string(), std::chrono::seconds(20));
    ASSERT_TRUE(fifo.made());
    QString asked;
    QuestionAnswer yes(QMessageBox::Yes, &asked);
    window.openPlaylistFile(QString::fromStdString((folder / "fifo.m3u").string()));
    EXPECT_TRUE(
        waitFor([&] { return window.statusBar()->currentMessage().contains("not a playlist file"); }));
    EXPECT_EQ(window.playlist().paths(), std::vector<std::string>{kPlain});
    EXPECT_FALSE(fifo.hadToFree());
}

// A list edited since it was opened is replaced only when the user says so.
TEST(PlaylistPane, OpeningAListAsksBeforeReplacingAnEditedOne) {
    paneApplication();
    const fs::path folder = freshFolder("replace");
    std::ofstream(folder / "list.m3u") << kEffects << "\n";
    PlayerWindow window;
    startPlaying(window, {kDemoYm3});
    for (const auto button : {QMessageBox::No, QMessageBox::Yes}) {
        QString asked;
        {
            QuestionAnswer answer(button, &asked);
            window.openPlaylistFile(QString::fromStdString((folder / "list.m3u").string()));
        }
        EXPECT_TRUE(asked.contains("changed")) << asked.toStdString();
        const std::vector<std::string> expected = button == QMessageBox::Yes
                                                      ? std::vector<std::string>{kEffects}
                                                      : std::vector<std::string>{kDemoYm3};
        EXPECT_TRUE(waitFor([&] { return !window.gathering() && window.playlist().paths() == expected; }));
    }
    // Opened as it is, it is replaced without a question.
    QString asked;
    QuestionAnswer answer(QMessageBox::No, &asked);
    window.openPlaylistFile(QString::fromStdString((folder / "list.m3u").string()));
    EXPECT_TRUE(waitFor([&] { return !window.gathering(); }));
    QTest::qWait(100);
    EXPECT_TRUE(asked.isEmpty());
}

}  // namespace
