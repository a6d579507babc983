// The desktop program run whole with the Qt presenter and SDL's disk audio
// driver: a session through the real widgets (menus, file dialog, emulation
// and About dialogs, a drop), with the sound it made checked sample for sample
// against quibrel-cli's render and a replay of the live setting change.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QComboBox>
#include <QGroupBox>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "app/resource.h"
#include "audio/wave_streamer.h"
#include "emulator/chip_emulator.h"
#include "platform/presenter.h"
#include "platform/qt/qt_presenter.h"
#include "platform/qt/window_frame.h"
#include "platform/sdl_wave_out.h"
#include "tests/desktop/desktop_program.h"
#include "tests/desktop/pcm_match.h"
#include "tests/desktop/session_driver.h"
#include "tests/desktop/widget_finder.h"

using namespace std::chrono_literals;

namespace {

const std::string kSong = QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym";
const std::string kSecondSong = QUIBREL_SOURCE_DIR "/songs/demo-ym2.ym";
const std::string kOutDir = QUIBREL_DESKTOP_TEST_OUT;
constexpr int64_t kSecond = kSampleRate;

// The main window: fixed size, minimise but no maximise button, the start
// title and the menu's initial states.
void checkMainWindow(const desktop::QtPresenter& presenter) {
    QMainWindow* window = mainWindowWidget(presenter);
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->width(), 256 - 2 * 3);
    EXPECT_EQ(title(presenter), "ATARI Quibrel");
    EXPECT_TRUE(enabled(presenter, CmdPlay));
    EXPECT_FALSE(enabled(presenter, CmdStop));
    EXPECT_FALSE(enabled(presenter, CmdPlayList));
    EXPECT_EQ(menuAction(presenter, CmdPlay)->text(), "&Play");
}

// A file dialog as the program words it (title, first filter), answered by
// typing the path into its name field and pressing Enter.
void answerFileDialog(QFileDialog* dialog, const char* title, const char* filter, const std::string& path) {
    EXPECT_EQ(dialog->windowTitle(), title);
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->itemText(0), filter);
    EXPECT_EQ(types->itemText(1), "All files (*.*)");
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(path));
    QTest::keyClick(name, Qt::Key_Return);
}

void answerSongDialog(const std::string& song) {
    answerFileDialog(openFileDialog(), "Select an YM-File", "YM SoundChip (*.YM)", song);
}

bool fileDialogTitled(const char* title) {
    return openFileDialog() != nullptr && openFileDialog()->windowTitle() == title;
}

bool inside(QWidget* outer, QWidget* inner) {
    return outer != nullptr && inner != nullptr && outer->geometry().contains(inner->geometry());
}

// The emulation dialog as laid out from its template: caption, every radio
// button inside its group frame, the Volume group in its on-screen order,
// everything inside the dialog, the recorded choices checked.
void checkEmulationDialog(QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Atari YM2149 Emulation Parameters");
    QList<QGroupBox*> frames = dialog->findChildren<QGroupBox*>();
    ASSERT_EQ(frames.size(), 4);
    auto frame = [&](const char* text) {
        for (QGroupBox* box : frames)
            if (box->title() == text) return box;
        return static_cast<QGroupBox*>(nullptr);
    };
    for (int id : {CtrlSquare, CtrlScie, CtrlSinus, CtrlTriangular})
        EXPECT_TRUE(inside(frame("Synthesis"), controlWidget(dialog, id))) << id;
    for (int id : {CtrlDrum8, CtrlDrum4})
        EXPECT_TRUE(inside(frame("DigiDrum"), controlWidget(dialog, id))) << id;
    for (int id : {CtrlLogarithm, CtrlLogarithm2, CtrlLinear})
        EXPECT_TRUE(inside(frame("Volume"), controlWidget(dialog, id))) << id;
    for (int id : {CtrlVoiceA, CtrlVoiceB, CtrlVoiceC})
        EXPECT_TRUE(inside(frame("Active Voice"), controlWidget(dialog, id))) << id;
    EXPECT_LT(controlWidget(dialog, CtrlLogarithm)->y(), controlWidget(dialog, CtrlLogarithm2)->y());
    EXPECT_LT(controlWidget(dialog, CtrlLogarithm2)->y(), controlWidget(dialog, CtrlLinear)->y());
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (!child->property("quibrelControl").isValid()) continue;
        EXPECT_TRUE(dialog->rect().contains(child->geometry())) << child->property("quibrelControl").toInt();
    }
    for (int id : {CtrlSquare, CtrlDrum8, CtrlLogarithm, CtrlVoiceA, CtrlVoiceB, CtrlVoiceC})
        EXPECT_TRUE(isChecked(dialog, id)) << id;
    EXPECT_FALSE(isChecked(dialog, CtrlScie));
}

void dropOn(QWidget* window, const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(window->acceptDrops());
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the window refused the drag";
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
}

void planSession(SessionDriver& d, desktop::QtPresenter& p) {
    // The emulation dialog, shared by the steps that use it.
    auto emulation = std::make_shared<QWidget*>(nullptr);
    d.step(
        "main window shown", [&p] { return mainWindowWidget(p) && mainWindowWidget(p)->isVisible(); },
        [&d, &p] {
            checkMainWindow(p);
            trigger(d, p, CmdPlay);
        });
    d.step(
        "song dialog open", [] { return openFileDialog() != nullptr; }, [] { answerSongDialog(kSong); });
    d.step(
        "song playing", [&p] { return title(p) == "Playing:demo-ym3"; },
        [&d, &p] {
            EXPECT_TRUE(enabled(p, CmdStop));
            trigger(d, p, CmdPlay);
        });
    // While a file dialog is open the song's buffers keep being refilled.
    auto refill = std::make_shared<int>(0);
    d.step(
        "second song dialog open", [] { return fileDialogTitled("Select an YM-File"); },
        [refill] { *refill = theStreamer().nextBuffer; });
    d.pause("file dialog left open", 1200ms);
    d.step(
        "file dialog cancelled", [] { return true; },
        [refill] {
            EXPECT_NE(theStreamer().nextBuffer, *refill)
                << "no buffer refilled while the file dialog was open";
            pressKey(openFileDialog(), Qt::Key_Escape);
        });
    d.step(
        "song plays on", [] { return platform::activeModalKind() == platform::ModalKind::None; },
        [&p] { EXPECT_EQ(title(p), "Playing:demo-ym3"); });
    d.pause("first stretch of playback", 1500ms);
    d.step(
        "main window captured", [] { return true; },
        [&d, &p] {
            EXPECT_TRUE(saveScreenshot(mainWindowWidget(p), kOutDir + "/main_window_playing.png"));
            if (auto* menu = dynamic_cast<QMenu*>(menuAction(p, CmdStop)->parent())) {
                menu->adjustSize();
                EXPECT_TRUE(saveScreenshot(menu, kOutDir + "/soundchip_menu_playing.png"));
            }
            trigger(d, p, CmdEmulation);
        });
    d.step(
        "emulation dialog shown", [&p] { return openDialogWidget(p) != nullptr; },
        [&p, emulation] {
            QWidget* dialog = *emulation = openDialogWidget(p);
            EXPECT_EQ(dialog->parentWidget(), mainWindowWidget(p))
                << "the dialog belongs to its owner window";
            checkEmulationDialog(dialog);
            EXPECT_TRUE(saveScreenshot(dialog, kOutDir + "/emulation_dialog.png"));
            pressKey(dialog, Qt::Key_Escape);
        });
    d.pause("Escape handled", 300ms);
    d.step(
        "Escape left the dialog open", [] { return true; },
        [&d, &p, emulation] {
            QWidget* dialog = *emulation;
            EXPECT_EQ(openDialogWidget(p), dialog);
            if (openDialogWidget(p) == nullptr) return d.fail("Escape closed the emulation dialog");
            clickButton(controlWidget(dialog, CtrlScie));
            EXPECT_TRUE(isChecked(dialog, CtrlScie));
            EXPECT_FALSE(isChecked(dialog, CtrlSquare));
            EXPECT_EQ(title(p), "ATARI-Quibrel");
            EXPECT_TRUE(enabled(p, CmdStop));
        });
    d.pause("second stretch of playback", 2500ms);
    d.step(
        "Enter pressed", [] { return true; }, [emulation] { pressKey(*emulation, Qt::Key_Return); });
    d.step(
        "emulation dialog closed", [] { return platform::activeDialog() == nullptr; },
        [&p] { dropOn(mainWindowWidget(p), kSecondSong); });
    d.step(
        "dropped song playing", [&p] { return title(p) == "Playing:demo-ym2"; },
        [&d, &p] { trigger(d, p, CmdAbout); });
    d.step(
        "About shown", [&p] { return openDialogWidget(p) != nullptr; },
        [&p] {
            EXPECT_TRUE(saveScreenshot(openDialogWidget(p), kOutDir + "/about_dialog.png"));
            clickButton(controlWidget(openDialogWidget(p), IDOK));
        });
    d.step(
        "About closed", [] { return platform::activeDialog() == nullptr; },
        [&d, &p] { trigger(d, p, CmdStop); });
    d.step(
        "stopped", [&p] { return title(p) == "ATARI-Quibrel" && !enabled(p, CmdStop); },
        [&d, &p] { trigger(d, p, CmdWaveSample); });
    d.step(
        "export: song asked", [] { return fileDialogTitled("Select an YM-File"); },
        [] { answerSongDialog(kSong); });
    // A new file named without its extension: the dialog adds ".wav".
    d.step(
        "export: target asked", [] { return fileDialogTitled("Select WAVE to generate:"); },
        [] {
            answerFileDialog(openFileDialog(), "Select WAVE to generate:", "Wave-Sample (*.WAV)",
                             kOutDir + "/exported");
        });
    d.step(
        "exported",
        [&p] {
            return platform::activeModalKind() == platform::ModalKind::None && title(p) == "ATARI-Quibrel";
        },
        [&p] { dropOn(mainWindowWidget(p), kSecondSong); });
    // Closing the window while a song plays ends the program normally.
    d.step(
        "playing again", [&p] { return title(p) == "Playing:demo-ym2"; },
        [&p] { mainWindowWidget(p)->close(); });
}

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The Wave Sample command wrote what quibrel-cli exports with the waveform
// chosen in the emulation dialog.
void checkExportedFile() {
    std::string expected = kOutDir + "/expected_export.wav";
    std::string command =
        std::string("'") + QUIBREL_CLI + "' export --waveform scie '" + kSong + "' '" + expected + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<char> written = fileBytes(kOutDir + "/exported.wav");
    EXPECT_GT(written.size(), 44u);
    EXPECT_TRUE(written == fileBytes(expected)) << "exported.wav differs from quibrel-cli's export";
}

// The captured sound: first the song from its start exactly as quibrel-cli
// renders it, then, from about where the listener was, the restarted stream
// with the new waveform (which sounds different from the old one).
void checkCapturedSound(const Pcm& captured) {
    std::optional<Pcm> before = renderWithCli(QUIBREL_CLI, kSong, 60 * kSecond, "", kOutDir + "/render.raw");
    ASSERT_TRUE(before.has_value());
    std::optional<size_t> start = findStream(captured, *before, 0);
    ASSERT_TRUE(start.has_value()) << "the song's start is not in the capture";
    size_t heard = matchingLength(captured, *start, *before);
    EXPECT_GE(heard, static_cast<size_t>(kSecond));
    ASSERT_LT(heard, before->size()) << "the setting change did not change the sound";

    // The restart came after some buffers were refilled: at most one per
    // buffer heard, and the notices of the last one or two may still wait.
    int64_t refills = static_cast<int64_t>(heard) / kStreamBufferSamples;
    for (int64_t k = refills; k >= std::max<int64_t>(0, refills - 3); --k) {
        int64_t rendered = (kStreamBufferCount + k) * kStreamBufferSamples;
        Pcm after = renderRestarted(kSong, rendered, Scie, 20 * kSecond);
        // The last samples counted as heard may equal the new stream's first.
        size_t cut = *start + heard;
        std::optional<size_t> resumed =
            findStream(captured, after, cut - std::min<size_t>(heard, kSamplesPerFrame));
        if (!resumed) continue;
        // Between the two streams the device played only its own silence.
        auto gap = captured.begin() + static_cast<ptrdiff_t>(std::min(cut, *resumed));
        EXPECT_TRUE(std::all_of(gap, captured.begin() + static_cast<ptrdiff_t>(*resumed),
                                [](int16_t s) { return s == 0; }));
        EXPECT_GE(matchingLength(captured, *resumed, after), static_cast<size_t>(kSecond));
        Pcm unchanged = renderRestarted(kSong, rendered, Square, 2 * kSecond);
        EXPECT_NE(Pcm(after.begin(), after.begin() + 2 * kSecond), unchanged);
        return;
    }
    ADD_FAILURE() << "the restarted stream is not in the capture after " << heard << " samples heard";
}

}  // namespace

TEST(DesktopSession, PlaysChangesAndStopsThroughTheWidgets) {
    std::string capture = kOutDir + "/session_capture.raw";
    std::remove((kOutDir + "/exported.wav").c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    desktop::QtPresenter presenter;
    SessionDriver driver;
    planSession(driver, presenter);
    driver.start();
    EXPECT_EQ(runProgram(presenter), 0);
    ASSERT_TRUE(driver.finished()) << driver.failure();
    checkCapturedSound(readPcm16(capture));
    checkExportedFile();
}

// Without a sound device the program says so in a box of its own, wide
// enough for its caption, and ends when the box is closed; SDL's reason goes
// to standard error.
TEST(DesktopSession, ReportsAMissingSoundDevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    desktop::QtPresenter presenter;
    SessionDriver driver;
    driver.step(
        "message box shown", [] { return openMessageBox() != nullptr; },
        [] {
            QMessageBox* box = openMessageBox();
            EXPECT_EQ(box->text(), "WaveOut Device already in use.");
            EXPECT_EQ(box->windowTitle(), "QUIBREL ERROR.");
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            QFontMetrics metrics(desktop::titleBarFont());
            QString caption = box->windowTitle();
            EXPECT_EQ(
                metrics.elidedText(caption, Qt::ElideMiddle, box->width() - desktop::kTitleBarAllowance),
                caption);
            EXPECT_TRUE(saveScreenshot(box, kOutDir + "/startup_error_box.png"));
            clickButton(box->button(QMessageBox::Ok));
        });
    driver.start();
    testing::internal::CaptureStderr();
    runProgram(presenter);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(driver.finished()) << driver.failure();
    // One line of ours (Qt's offscreen plugin may add its own remarks).
    std::vector<std::string> ours;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("quibrel: ", 0) == 0) ours.push_back(line);
    ASSERT_EQ(ours.size(), 1u) << said;
    EXPECT_EQ(ours[0], "quibrel: no sound output: Audio target 'no-such-driver' not available")
        << "SDL's reason is missing";
}
