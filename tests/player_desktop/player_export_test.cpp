// The window's exports: the song heard written by the Export dialog as
// quibrel-cli export writes it at the same settings; a selection into a
// folder, songs of the same name kept apart; the question before an old
// file is replaced, answered either way; Cancel stopping the export and the
// songs after it; a failure shown in words.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QLabel>
#include <QProgressDialog>
#include <QSettings>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "export_dialog.h"
#include "player_window.h"
#include "tests/player_desktop/window_harness.h"

// Drives the real window and export dialog inside the test's own process and judges them by the
// files written, the status bar and the questions asked. A modal dialog holds the calling test in
// a nested event loop, so the answer is queued with whenShown before the call that opens it. An
// export goes on after startExport returns, so tests wait with exportEnded before reading its
// results. Settings outlive a window, so tests that rely on the remembered export choice clear
// that group first. The function here makes LeakSanitizer ignore leaks that pass through
// fontconfig.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;

const std::string kDemoYm2 = QUIBREL_SOURCE_DIR "/songs/demo-ym2.ym";
const std::string kDemoYm3 = QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym";

// A file that cannot be opened reads as an empty string, not as an error, so comparing two results
// needs a check that one of them has content.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Emptied before use, not after: what an earlier run left can neither raise the replace question
// nor pass for a new export, and the output stays on disk for inspection.
fs::path freshFolder(const std::string& name) {
    const fs::path folder = fs::path(QUIBREL_TEST_OUTPUT) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Runs act on the next modal dialog of type T once it shows.
template <typename T>
void whenShown(std::function<void(T*)> act) {
    // The timer fires inside the dialog's own event loop while the caller is still blocked there.
    // act is captured by copy because whenShown has returned by then.
    QTimer::singleShot(50, [act] {
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // Nothing modal yet, or a dialog of another type: look again in 50 ms.
        if (dialog == nullptr) return whenShown<T>(act);
        act(dialog);
    });
}

// The window having no runner counts as ended, so this is also true at once when no export was
// started, as after a No to the replace question.
bool exportEnded(PlayerWindow& window) {
    return waitFor([&] { return window.exportRunner() == nullptr; }, 20000);
}

// The extension alone is not enough to name a format, so encoded must match too: "wav" with false
// picks the plain classic WAV. Without a match the result is a default-constructed choice, not a
// test failure.
ExportFormatChoice formatNamed(const QString& extension, bool encoded) {
    for (const ExportFormatChoice& format : exportFormatChoices(SoundEngine::Classic))
        if (format.extension == extension && format.encoded == encoded) return format;
    return {};
}

TEST(PlayerExport, SongHeardIsWrittenAsTheCommandLineWritesIt) {
    testApplication();
    PlayerWindow window;
    window.session().sound.engine = SoundEngine::Classic;  // the classic 8-bit WAV, with its settings
    QSettings().remove(QStringLiteral("export"));  // the dialog offers its first format, the 8-bit WAV
    window.addSongs({kDemoYm3}, true);
    // The song is read on the engine's thread: heard a moment later.
    ASSERT_TRUE(waitFor([&] { return window.view().hasSong && window.playlist().current() == 0; }));
    // These two values must stay equal to --waveform 2 and --drum-width 4 in the command below, or
    // the files differ for a reason that is not the export's.
    window.controller().changeSetting(PlayerSetting::Waveform, 2);
    window.controller().changeSetting(PlayerSetting::DrumWidth, 4);
    const fs::path folder = freshFolder("export-heard");
    whenShown<ExportDialog>([&](ExportDialog* dialog) {
        EXPECT_TRUE(dialog->targetEdit()->text().endsWith("demo-ym3.wav"));
        dialog->grab().save(QUIBREL_TEST_OUTPUT "/export-dialog.png");
        // Typed without an extension; the file is read back as heard.wav, so the dialog has to add
        // it.
        dialog->targetEdit()->setText(QString::fromStdString((folder / "heard").string()));
        dialog->accept();
    });
    window.exportSongs(window.songToExport());
    ASSERT_TRUE(exportEnded(window));
    // The paths are in single quotes because the command goes through a shell, where a space would
    // split them.
    const std::string command = std::string(QUIBREL_CLI) + " export --waveform 2 --drum-width 4 '" +
                                kDemoYm3 + "' '" + (folder / "cli.wav").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string written = readAll(folder / "heard.wav");
    // A plain WAV header takes 44 bytes, so more means there are samples. It also stops two
    // unreadable files from comparing equal as empty strings.
    ASSERT_GT(written.size(), 44u);
    EXPECT_EQ(written, readAll(folder / "cli.wav"));
    EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), "Exported 1 of 1 songs.");
}

// Two different songs share the file name tune.ym in separate folders, so the second has to come
// out as "tune (2)" instead of replacing the first.
TEST(PlayerExport, SelectionGoesIntoAFolderEachSongUnderItsName) {
    testApplication();
    const fs::path songs = freshFolder("export-selection-songs");
    fs::create_directories(songs / "other");
    fs::copy_file(kDemoYm2, songs / "tune.ym");
    fs::copy_file(kDemoYm3, songs / "other" / "tune.ym");
    PlayerWindow window;
    window.addSongs({(songs / "tune.ym").string(), (songs / "other" / "tune.ym").string()}, false);
    window.playlist().selectAll();
    // Only the parent is created here; "made" does not exist until the export makes it.
    const fs::path into = freshFolder("export-selection") / "made";
    ASSERT_TRUE(window.startExport(window.selectedSongs(), into.string(), formatNamed("flac", true)));
    ASSERT_TRUE(exportEnded(window));
    for (const char* name : {"tune.flac", "tune (2).flac"}) {
        const std::string written = readAll(into / name);
        // A FLAC stream opens with these four bytes, so this tells a real encoding from a file
        // with only the right name.
        EXPECT_EQ(written.substr(0, 4), "fLaC") << name;
    }
    // Different content shows that both songs were written, not one of them twice.
    EXPECT_NE(readAll(into / "tune.flac"), readAll(into / "tune (2).flac"));
}

// The parameter is the button the test clicks.
class ReplaceQuestion : public testing::TestWithParam<QMessageBox::StandardButton> {};

TEST_P(ReplaceQuestion, OldFileIsReplacedOnlyOnYes) {
    testApplication();
    const QMessageBox::StandardButton answer = GetParam();
    // Each answer gets a folder of its own, so neither case can disturb the other's files.
    const fs::path folder = freshFolder(answer == QMessageBox::Yes ? "replace-yes" : "replace-no");
    const fs::path target = folder / "song.wav";
    std::ofstream(target) << "an earlier export";
    PlayerWindow window;
    QString asked;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        asked = box->text();
        box->button(answer)->click();
    });
    // The question is answered within this call, so asked is filled in and started reflects the
    // answer as soon as it returns.
    const bool started = window.startExport({kDemoYm3}, target.string(), formatNamed("wav", false));
    EXPECT_EQ(asked.toStdString(), "“song.wav” already exists. Replace it?");
    EXPECT_EQ(started, answer == QMessageBox::Yes);
    ASSERT_TRUE(exportEnded(window));
    // Checks both directions at once: after Yes the old text must be gone, after No it must be
    // intact.
    EXPECT_EQ(readAll(target) == "an earlier export", answer == QMessageBox::No);
}

INSTANTIATE_TEST_SUITE_P(EitherAnswer, ReplaceQuestion, testing::Values(QMessageBox::Yes, QMessageBox::No));

// Swaps the real rendering for a job that ends only on cancel, so the export is certain to be
// under way when the button is clicked.
TEST(PlayerExport, CancelStopsTheSongWrittenAndTheRest) {
    testApplication();
    PlayerWindow window;
    // Atomic because the job runs on another thread: it blocks until cancelled while this one
    // keeps handling window events.
    std::atomic<int> started{0};
    // A song that takes until it is cancelled.
    const ExportRunner::RunJob untilCancelled = [&](const ExportJob& job, std::atomic<int>* progress,
                                                    const std::atomic<bool>* cancel) {
        ++started;
        // The wait below asks the bar for 150: with two songs sharing it equally, 300 in the first
        // counts for half, 300 / 2 = 150.
        progress->store(300);
        while (!cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return cancelledExport(job.output);
    };
    const fs::path into = freshFolder("export-cancel");
    ASSERT_TRUE(
        window.startExport({kDemoYm2, kDemoYm3}, into.string(), formatNamed("wav", false), untilCancelled));
    ASSERT_TRUE(waitFor(
        [&] { return window.exportProgress() != nullptr && window.exportProgress()->value() >= 150; }));
    EXPECT_TRUE(window.exportProgress()->labelText().contains("demo-ym2.ym (1 of 2)"));
    ASSERT_TRUE(window.exportProgress()->grab().save(QUIBREL_TEST_OUTPUT "/export-progress.png"));
    window.exportProgress()->findChild<QPushButton*>()->click();
    ASSERT_TRUE(exportEnded(window));
    // The second song's job was never entered; without the stop, started would reach 2.
    EXPECT_EQ(started.load(), 1);
    EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), "Export cancelled: 0 of 2 songs written.");
    EXPECT_TRUE(fs::is_empty(into));
}

TEST(PlayerExport, FailureIsShownInWords) {
    testApplication();
    PlayerWindow window;
    // For a single file the missing parent folder is not created, unlike the target folder of a
    // selection, which makes this a dependable failure.
    const fs::path missing = fs::path(QUIBREL_TEST_OUTPUT) / "no-such-folder" / "song.wav";
    fs::remove_all(missing.parent_path());
    // Still true: the export starts, and the failure is reported only once the job has run.
    ASSERT_TRUE(window.startExport({kDemoYm3}, missing.string(), formatNamed("wav", false)));
    ASSERT_TRUE(exportEnded(window));
    QMessageBox* box = nullptr;
    // The box is looked up as a child of the window, with no queued answer, because it appears
    // after the export and does not block the test.
    ASSERT_TRUE(waitFor([&] { return (box = window.findChild<QMessageBox*>()) != nullptr; }));
    EXPECT_TRUE(box->informativeText().startsWith("song.wav: ")) << box->informativeText().toStdString();
    EXPECT_TRUE(box->informativeText().contains("No such file or directory"))
        << box->informativeText().toStdString();
    EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), "Exported 0 of 1 songs.");
    box->close();
}

TEST(PlayerExport, FileNameFollowsTheFormatChosen) {
    testApplication();
    ExportDialog dialog(exportFormatChoices(SoundEngine::Classic), false, "/music/tune");
    QComboBox* formats = dialog.formatBox();
    EXPECT_EQ(dialog.targetEdit()->text().toStdString(), "/music/tune.wav");
    formats->setCurrentIndex(formats->findText("Ogg Opus"));
    EXPECT_EQ(dialog.targetEdit()->text().toStdString(), "/music/tune.opus");
    EXPECT_EQ(dialog.target(), "/music/tune.opus");
    dialog.targetEdit()->setText("/music/tune.v2");
    // "v2" is no format's extension, so it counts as part of the name and the chosen format's
    // extension is added after it.
    EXPECT_EQ(dialog.target(), "/music/tune.v2.opus");
    // The hi-fi engine writes encoded formats only.
    for (const ExportFormatChoice& format : exportFormatChoices(SoundEngine::Hifi))
        EXPECT_TRUE(format.encoded) << format.name.toStdString();
}

// Every letter underlined in a dialog leads to one control only.
TEST(PlayerExport, DialogMnemonicsAreUnique) {
    testApplication();
    // The dialog is built for a single file and for a folder, as each form may show different
    // labels.
    for (const bool intoFolder : {false, true}) {
        SCOPED_TRACE(intoFolder);
        ExportDialog dialog(exportFormatChoices(SoundEngine::Classic), intoFolder, "/music/tune");
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) texts << button->text();
        std::set<QChar> letters;
        int marked = 0;
        for (const QString& text : texts) {
            const qsizetype at = text.indexOf('&');
            // Skips texts with no mark and an ampersand at the very end, which has no letter after
            // it.
            if (at < 0 || at + 1 >= text.size()) continue;
            ++marked;
            // Compared in lower case, since Alt with a letter reaches the same control whatever
            // its case; second is false when the letter was already taken.
            EXPECT_TRUE(letters.insert(text[at + 1].toLower()).second) << text.toStdString();
        }
        // Keeps the test from passing on a dialog that has no mnemonics at all.
        EXPECT_GE(marked, 4);
    }
}

// A typed extension of a format chooses it; the rate offered first is the
// engine's own, and Opus and the classic WAV keep their own rates.
TEST(PlayerExport, TypedExtensionChoosesTheFormatAndTheEngineRateIsOffered) {
    testApplication();
    ExportDialog dialog(exportFormatChoices(SoundEngine::Classic), false, "/music/tune", nullptr, 22050);
    dialog.targetEdit()->setText("/music/tune.FLAC");
    EXPECT_EQ(dialog.format().extension.toStdString(), "flac");
    // The extension is matched without regard to case, yet the name stays as typed and gets no
    // second ".flac".
    EXPECT_EQ(dialog.target(), "/music/tune.FLAC");
    EXPECT_EQ(dialog.format().rate, 22050);
    EXPECT_TRUE(dialog.rateBox()->itemText(0).contains("engine"));
    dialog.rateBox()->setCurrentIndex(dialog.rateBox()->findData(48000));
    EXPECT_EQ(dialog.format().rate, 48000);
    const ExportJob job =
        exportJobFor("/music/tune.ym", dialog.target(), dialog.format(), {}, SoundSettings{});
    ASSERT_TRUE(job.encoding.has_value());
    EXPECT_EQ(job.encoding->rate, 48000);
    dialog.targetEdit()->setText("/music/tune.mp3");
    EXPECT_EQ(dialog.format().extension.toStdString(), "mp3");
    dialog.targetEdit()->setText("/music/tune.opus");
    EXPECT_EQ(dialog.format().extension.toStdString(), "opus");
    EXPECT_FALSE(dialog.rateBox()->isEnabled());
    // The 48000 chosen for FLAC does not carry over to Opus: the rate box is disabled and the
    // choice reports 0.
    EXPECT_EQ(dialog.format().rate, 0);
    ExportDialog hifi(exportFormatChoices(SoundEngine::Hifi), false, "/music/tune", nullptr, 44100);
    EXPECT_EQ(hifi.format().rate, 44100);
}

// The dialog starts in the user's music folder, then in the folder and
// format last chosen; a folder that does not exist is offered to be made,
// and with No the dialog stays open.
TEST(PlayerExport, DialogRemembersAndMakesItsFolder) {
    testApplication();
    QSettings().remove(QStringLiteral("export"));
    const fs::path music = freshFolder("music");
    // Qt reads the music folder from this file, so it has to be written before the dialog asks for
    // its starting folder.
    std::ofstream(fs::path(windowConfigPath()) / "user-dirs.dirs")
        << "XDG_MUSIC_DIR=\"" << music.string() << "\"\n";
    PlayerWindow window;
    window.addSongs({kDemoYm3}, true);
    ASSERT_TRUE(waitFor([&] { return window.view().hasSong && window.playlist().current() == 0; }));
    // Two levels are missing below the fresh folder, so the dialog has to create the whole path,
    // not just its last part.
    const fs::path made = freshFolder("made-by-dialog") / "new" / "deeper";
    QString asked;
    whenShown<ExportDialog>([&](ExportDialog* dialog) {
        EXPECT_EQ(dialog->targetEdit()->text().toStdString(), (music / "demo-ym3.wav").string());
        dialog->formatBox()->setCurrentIndex(dialog->formatBox()->findText("FLAC"));
        dialog->targetEdit()->setText(QString::fromStdString((made / "tune.flac").string()));
        for (const auto button : {QMessageBox::No, QMessageBox::Yes}) {
            // Queued from inside the outer dialog's handler, because accept() blocks on the
            // question. button is captured by value, as the answer runs from a timer.
            whenShown<QMessageBox>([&, button](QMessageBox* box) {
                asked = box->text();
                box->button(button)->click();
            });
            dialog->accept();
            EXPECT_EQ(dialog->isVisible(), button == QMessageBox::No);
            EXPECT_EQ(fs::is_directory(made), button == QMessageBox::Yes);
        }
    });
    window.exportSongs(window.songToExport());
    EXPECT_TRUE(asked.contains("does not exist")) << asked.toStdString();
    ASSERT_TRUE(exportEnded(window));
    EXPECT_EQ(readAll(made / "tune.flac").substr(0, 4), "fLaC");
    whenShown<ExportDialog>([&](ExportDialog* dialog) {
        EXPECT_EQ(dialog->format().extension.toStdString(), "flac");
        // The folder is remembered but not the typed name: tune.flac was written, yet the song's
        // own name is offered again, with the remembered format's extension.
        EXPECT_EQ(dialog->targetEdit()->text().toStdString(), (made / "demo-ym3.flac").string());
        dialog->reject();
    });
    window.exportSongs(window.songToExport());
    // Clears the remembered folder and format so they do not reach a later test's dialog.
    QSettings().remove(QStringLiteral("export"));
}

}  // namespace
