// The dialog manager and the shell services as a person meets them in the
// desktop program: the keyboard in the emulation dialog (Tab, arrows,
// mnemonics) with its live setting changes, group frames drawn at their
// template rectangles with the caption on the frame line, where the dialogs
// open, message boxes wide enough for their caption, and drops taken as a
// copy whatever the drag source proposes.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "app/resource.h"
#include "audio/live_settings.h"
#include "audio/wave_streamer.h"
#include "platform/presenter.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/group_frame.h"
#include "platform/qt/qt_presenter.h"
#include "platform/qt/window_frame.h"
#include "tests/desktop/desktop_program.h"
#include "tests/desktop/session_driver.h"
#include "tests/desktop/widget_finder.h"

using namespace std::chrono_literals;

// Points and rectangles in failure messages.
void PrintTo(const QPoint& point, std::ostream* out) {
    *out << "(" << point.x() << ", " << point.y() << ")";
}
void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.width() << "x" << rect.height() << " at (" << rect.x() << ", " << rect.y() << ")";
}

namespace {

const std::string kSong = QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym";
const std::string kOutDir = QUIBREL_DESKTOP_TEST_OUT;

// ---- Drops

QMimeData* songDrag(const std::string& path) {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    return data;
}

// A drag whose source proposes to move the file, as a file manager does for
// a plain drag within one device, offering the given actions.
template <typename Event>
struct MoveProposed : Event {
    MoveProposed(QPoint at, Qt::DropActions offered, const QMimeData* data)
        : Event(at, offered, data, Qt::LeftButton, Qt::ShiftModifier) {
        this->m_defaultAction = Qt::MoveAction;
        this->m_dropAction = Qt::MoveAction;
    }
};

// Drags the file over the window and drops it; true if every step was
// accepted with `expected` as its action.
bool dragAndDrop(QWidget* window, const std::string& path, Qt::DropActions offered, Qt::DropAction expected) {
    std::unique_ptr<QMimeData> data(songDrag(path));
    QPoint at = window->rect().center();
    MoveProposed<QDragEnterEvent> enter(at, offered, data.get());
    MoveProposed<QDragMoveEvent> move(at, offered, data.get());
    MoveProposed<QDropEvent> drop(at, offered, data.get());
    EXPECT_EQ(drop.proposedAction(), Qt::MoveAction);
    bool accepted = true;
    for (QDropEvent* event : {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move),
                              static_cast<QDropEvent*>(&drop)}) {
        QApplication::sendEvent(window, event);
        EXPECT_NE(event->isAccepted() ? event->dropAction() : Qt::IgnoreAction, Qt::MoveAction)
            << "a drop taken as a move lets the source delete the user's file";
        accepted = accepted && event->isAccepted() && event->dropAction() == expected;
    }
    return accepted;
}

LRESULT CALLBACK plainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The first message after the drop: WM_DROPFILES with the path when the drop
// was taken, else the marker posted after it.
std::string deliveredDrop(HWND window) {
    PostMessageA(window, WM_USER, 0, 0);
    MSG msg;
    GetMessageA(&msg, nullptr, 0, 0);
    if (msg.message != WM_DROPFILES) return "";
    char path[260] = "";
    auto drop = reinterpret_cast<HDROP>(msg.wParam);
    DragQueryFileA(drop, 0, path, sizeof path);
    DragFinish(drop);
    GetMessageA(&msg, nullptr, 0, 0);  // the marker
    return path;
}

TEST(DesktopDrop, NeverTakesAFileAsAMoveWhateverTheSourceProposes) {
    platform::resetPlatform();
    desktop::QtPresenter presenter;
    platform::installPresenter(&presenter);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = plainWindowProc;
    windowClass.lpszClassName = "DropTarget";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "DropTarget", "Drop here", WS_OVERLAPPED | WS_SYSMENU, 0, 0, 256, 48,
                                  nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOWDEFAULT);
    DragAcceptFiles(window, TRUE);
    QWidget* widget = presenter.widgetFor(window);
    ASSERT_NE(widget, nullptr);
    struct Case {
        Qt::DropActions offered;
        Qt::DropAction taken;  // IgnoreAction: refused
    } cases[] = {
        {Qt::CopyAction | Qt::MoveAction, Qt::CopyAction},
        {Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction},
        {Qt::LinkAction | Qt::MoveAction, Qt::LinkAction},
        {Qt::MoveAction, Qt::IgnoreAction},
    };
    for (const Case& c : cases) {
        bool refused = c.taken == Qt::IgnoreAction;
        EXPECT_EQ(dragAndDrop(widget, kSong, c.offered, c.taken), !refused) << int(c.offered);
        EXPECT_EQ(deliveredDrop(window), refused ? "" : kSong) << int(c.offered);
    }
    DestroyWindow(window);
    platform::installPresenter(nullptr);
    platform::resetPlatform();
}

// ---- Dialogs

QRect availableArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A dialog's outer rectangle with the classic frame and caption around its
// client area, as the real dialog manager places it.
QRect outerRect(QWidget* dialog) {
    DWORD style = platform::dialogTemplate(platform::activeDialog())->style;
    return QRect(dialog->geometry().topLeft() - desktop::clientOffset(style),
                 desktop::outerSize(style, dialog->size()));
}

QPoint ownerClientOrigin(const desktop::QtPresenter& presenter) {
    QMainWindow* window = mainWindowWidget(presenter);
    return window->mapToGlobal(window->centralWidget()->pos());
}

QPoint templatePosition(QWidget* dialog) {
    const platform::DialogResource* resource = platform::dialogTemplate(platform::activeDialog());
    desktop::DialogBaseUnits units = desktop::dialogBaseUnits(dialog->font());
    return QPoint(desktop::horizontalPixels(units, resource->x), desktop::verticalPixels(units, resource->y));
}

// Keys go where a person's keyboard sends them: to the focused control.
void press(QWidget* dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = dialog->focusWidget();
    QTest::keyClick(focus != nullptr ? focus : dialog, key, modifiers);
}

bool focusedOn(QWidget* dialog, int controlId) {
    return dialog->focusWidget() != nullptr && dialog->focusWidget() == controlWidget(dialog, controlId);
}

QRect templateRect(QWidget* dialog, const platform::ControlView& control) {
    return desktop::dialogRectToPixels(desktop::dialogBaseUnits(dialog->font()), control.x, control.y,
                                       control.width, control.height);
}

// The dialog as drawn with the frame's dark line in pure red and its light
// line in pure blue, colours nothing else in the dialog uses.
QImage drawnWithMarkedFrames(QWidget* dialog) {
    QPalette original = dialog->palette();
    QPalette marked = original;
    marked.setColor(QPalette::Dark, Qt::red);
    marked.setColor(QPalette::Light, Qt::blue);
    dialog->setPalette(marked);
    QImage image = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    dialog->setPalette(original);
    return image;
}

// Dark grey or black: the caption's text, not the marked frame lines.
bool isInk(QRgb pixel) {
    int spread = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) -
                 std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return qGray(pixel) < 100 && spread < 30;
}

// The bounding box of the caption's dark ink along the frame's top.
QRect captionInk(const QImage& image, const QRect& frame, int lineY) {
    QRect ink;
    for (int y = frame.top(); y <= lineY + (lineY - frame.top()) && y <= frame.bottom(); ++y)
        for (int x = frame.left() + 2; x < frame.right() - 2; ++x)
            if (isInk(image.pixel(x, y))) ink = ink.united(QRect(x, y, 1, 1));
    return ink;
}

// Each group frame is drawn at its template rectangle at the dialog font's
// units: left, right and bottom lines unbroken, the top line through the
// middle of the caption, which interrupts it; every radio button and check
// box inside the frame clear of its lines.
void checkGroupFrames(QWidget* dialog) {
    QImage image = drawnWithMarkedFrames(dialog);
    auto red = [&](int x, int y) { return image.pixel(x, y) == qRgb(255, 0, 0); };
    std::vector<platform::ControlView> controls = platform::dialogControls(platform::activeDialog());
    QList<desktop::GroupFrame*> frames = dialog->findChildren<desktop::GroupFrame*>();
    ASSERT_FALSE(frames.isEmpty());
    for (desktop::GroupFrame* frame : frames) {
        QRect g = frame->geometry();
        std::string name = frame->title().toStdString();
        int line = g.top() + frame->topLineY();
        for (const platform::ControlView& control : controls) {
            if (control.kind != platform::ControlKind::GroupBox || control.text != name) continue;
            EXPECT_EQ(g, templateRect(dialog, control)) << name;
        }
        // The light line crosses the dark one at two corners.
        for (int y = line + 2; y < g.bottom() - 1; ++y)
            EXPECT_TRUE(red(g.left(), y) && red(g.right() - 1, y)) << name << " side lines at " << y;
        for (int x = g.left() + 2; x < g.right() - 1; ++x)
            EXPECT_TRUE(red(x, g.bottom() - 1)) << name << " bottom line at " << x;
        QRect ink = captionInk(image, g, line);
        if (name.empty()) {
            for (int x = g.left(); x < g.right(); ++x) EXPECT_TRUE(red(x, line)) << "top line at " << x;
        } else {
            ASSERT_FALSE(ink.isNull()) << name << ": no caption drawn";
            EXPECT_LT(ink.top(), line) << name << ": the caption is not on the frame line";
            EXPECT_GT(ink.bottom(), line) << name << ": the caption is not on the frame line";
            EXPECT_TRUE(red(g.left() + 2, line) && red(ink.right() + 6, line)) << name;
            for (int x = ink.left(); x <= ink.right(); ++x) EXPECT_FALSE(red(x, line)) << name << " at " << x;
        }
        QRect inner(QPoint(g.left() + 2, line + 2), QPoint(g.right() - 2, g.bottom() - 2));
        for (const platform::ControlView& control : controls) {
            bool button = control.kind == platform::ControlKind::RadioButton ||
                          control.kind == platform::ControlKind::CheckBox;
            if (!button || !g.contains(templateRect(dialog, control))) continue;
            EXPECT_TRUE(inner.contains(controlWidget(dialog, control.id)->geometry()))
                << control.text << " overlaps the frame of " << name;
        }
    }
}

// The caption fits a title bar as wide as the box: nothing of it is elided.
void checkCaptionFits(QWidget* box) {
    QString caption = box->windowTitle();
    QFontMetrics metrics(desktop::titleBarFont());
    int room = box->width() - desktop::kTitleBarAllowance;
    EXPECT_EQ(metrics.elidedText(caption, Qt::ElideMiddle, room), caption)
        << box->width() << " pixels are too narrow for " << caption.toStdString();
}

// Runs the program with SDL's dummy sound driver through the planned steps,
// then closes its main window; the program ends normally. The emulation
// choices, which outlive a run, start and end at their defaults.
void runSession(const std::function<void(SessionDriver&, desktop::QtPresenter&)>& plan) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dialogSettings = EmulationSettings{};
    desktop::QtPresenter presenter;
    SessionDriver driver;
    driver.step(
        "main window shown", [&presenter] { return mainWindowWidget(presenter) != nullptr; }, [] {});
    plan(driver, presenter);
    driver.step(
        "nothing left open", [] { return platform::activeModalKind() == platform::ModalKind::None; },
        [&presenter] { mainWindowWidget(presenter)->close(); });
    driver.start();
    EXPECT_EQ(runProgram(presenter), 0);
    EXPECT_TRUE(driver.finished()) << driver.failure();
    dialogSettings = EmulationSettings{};
    unsetenv("SDL_AUDIODRIVER");
}

void openDialog(SessionDriver& d, desktop::QtPresenter& p, unsigned command,
                std::function<void(QWidget*)> check) {
    d.step(
        "no dialog open", [] { return platform::activeDialog() == nullptr; },
        [&d, &p, command] { trigger(d, p, command); });
    d.step(
        "dialog " + std::to_string(command) + " shown", [&p] { return openDialogWidget(p) != nullptr; },
        [&p, check] { check(openDialogWidget(p)); });
}

// In the emulation dialog during playback: Tab to the checked Square, Down
// chooses S&cie and restarts the stream as a click does; Alt+C moves between
// "S&cie" and "Voice &C" without clicking; "i" alone chooses S&inus; in the
// Volume group Up from Lo&garithm reaches Li&near, listed first in the
// template although shown last; the Active Voice frame starts no group, so
// Down from Logarithm &2 only focuses Voice &A; Alt+O clicks "&Ok".
TEST(DesktopDialogs, ArrowKeysTabAndMnemonicsDriveTheEmulationDialog) {
    runSession([](SessionDriver& d, desktop::QtPresenter& p) {
        d.step(
            "song dropped", [] { return true; },
            [&p] {
                // Offered Copy and Move, the source proposes Move; the window takes a copy.
                EXPECT_TRUE(
                    dragAndDrop(mainWindowWidget(p), kSong, Qt::CopyAction | Qt::MoveAction, Qt::CopyAction));
            });
        d.step(
            "song playing", [&p] { return title(p) == "Playing:demo-ym3"; }, [] {});
        openDialog(d, p, CmdEmulation, [&p](QWidget* dialog) {
            EXPECT_TRUE(focusedOn(dialog, IDOK));
            press(dialog, Qt::Key_Tab);
            EXPECT_TRUE(focusedOn(dialog, CtrlSquare));
            EXPECT_EQ(title(p), "Playing:demo-ym3");
            press(dialog, Qt::Key_Down);
            EXPECT_TRUE(focusedOn(dialog, CtrlScie));
            EXPECT_TRUE(isChecked(dialog, CtrlScie));
            EXPECT_FALSE(isChecked(dialog, CtrlSquare));
            EXPECT_EQ(dialogSettings.waveform, Scie);
            EXPECT_EQ(title(p), "ATARI-Quibrel") << "the stream did not restart";
            EXPECT_TRUE(theStreamer().streaming && enabled(p, CmdStop));
        });
        d.pause("restarted stream heard", 500ms);
        d.step(
            "mnemonics", [] { return true; },
            [&p] {
                QWidget* dialog = openDialogWidget(p);
                press(dialog, Qt::Key_C, Qt::AltModifier);
                EXPECT_TRUE(focusedOn(dialog, CtrlVoiceC));
                press(dialog, Qt::Key_C, Qt::AltModifier);
                EXPECT_TRUE(focusedOn(dialog, CtrlScie));
                EXPECT_TRUE(isChecked(dialog, CtrlVoiceC));
                EXPECT_EQ(dialogSettings.voiceEnabled[2], 1) << "a shared mnemonic clicked Voice C";
                EXPECT_EQ(dialogSettings.waveform, Scie);
                press(dialog, Qt::Key_I);
                EXPECT_TRUE(isChecked(dialog, CtrlSinus));
                EXPECT_EQ(dialogSettings.waveform, Sinus);
            });
        d.step(
            "volume group", [] { return true; },
            [&p] {
                QWidget* dialog = openDialogWidget(p);
                press(dialog, Qt::Key_Tab);
                EXPECT_TRUE(focusedOn(dialog, CtrlDrum8));
                press(dialog, Qt::Key_Tab);
                EXPECT_TRUE(focusedOn(dialog, CtrlLogarithm));
                press(dialog, Qt::Key_Up);
                EXPECT_TRUE(focusedOn(dialog, CtrlLinear));
                EXPECT_EQ(dialogSettings.volumeCurve, Linear);
                press(dialog, Qt::Key_Down);
                press(dialog, Qt::Key_Down);
                EXPECT_TRUE(focusedOn(dialog, CtrlLogarithm2));
                EXPECT_EQ(dialogSettings.volumeCurve, Logarithm2);
                press(dialog, Qt::Key_Down);
                EXPECT_TRUE(focusedOn(dialog, CtrlVoiceA));
                EXPECT_TRUE(isChecked(dialog, CtrlVoiceA));
                EXPECT_EQ(dialogSettings.voiceEnabled[0], 1);
                EXPECT_TRUE(saveScreenshot(dialog, kOutDir + "/emulation_dialog_keys.png"));
                press(dialog, Qt::Key_O, Qt::AltModifier);
            });
        d.step(
            "Alt+O clicked Ok", [] { return platform::activeDialog() == nullptr; }, [] {}, 2s);
    });
}

// Both dialogs' frames, the captioned ones of the emulation dialog and the
// About box's frame without caption, against their templates.
TEST(DesktopDialogs, GroupFramesCarryTheirCaptionOnTheFrameLine) {
    runSession([](SessionDriver& d, desktop::QtPresenter& p) {
        openDialog(d, p, CmdEmulation, [](QWidget* dialog) {
            checkGroupFrames(dialog);
            press(dialog, Qt::Key_Return);
        });
        openDialog(d, p, CmdAbout, [](QWidget* dialog) {
            checkGroupFrames(dialog);
            press(dialog, Qt::Key_Return);
        });
    });
}

// The emulation dialog opens at its template position from the main
// window's client area, and the About box centred on the pointer; each is
// moved into the screen's work area where it would leave it.
TEST(DesktopDialogs, DialogsOpenWhereTheRealDialogManagerPutsThem) {
    runSession([](SessionDriver& d, desktop::QtPresenter& p) {
        openDialog(d, p, CmdEmulation, [&p](QWidget* dialog) {
            EXPECT_EQ(outerRect(dialog).topLeft(), ownerClientOrigin(p) + templatePosition(dialog));
            press(dialog, Qt::Key_Return);
            QCursor::setPos(availableArea().center());
        });
        openDialog(d, p, CmdAbout, [](QWidget* dialog) {
            QPoint offset = outerRect(dialog).center() - QCursor::pos();
            EXPECT_LE(offset.manhattanLength(), 2) << "About is not centred on the pointer";
            EXPECT_TRUE(saveScreenshot(dialog, kOutDir + "/about_dialog_centred.png"));
            press(dialog, Qt::Key_Return);
            QCursor::setPos(availableArea().topLeft() + QPoint(3, 3));
        });
        openDialog(d, p, CmdAbout, [&p](QWidget* dialog) {
            EXPECT_EQ(outerRect(dialog).topLeft(), availableArea().topLeft());
            clickButton(controlWidget(dialog, IDOK));
            mainWindowWidget(p)->move(availableArea().bottomRight() - QPoint(120, 60));
        });
        openDialog(d, p, CmdEmulation, [&p](QWidget* dialog) {
            QRect outer = outerRect(dialog);
            EXPECT_TRUE(availableArea().contains(outer)) << testing::PrintToString(outer);
            EXPECT_EQ(outer.bottomRight(), availableArea().bottomRight());
            EXPECT_NE(outer.topLeft(), ownerClientOrigin(p) + templatePosition(dialog));
            press(dialog, Qt::Key_Return);
        });
    });
}

// A song that fails to load brings up "QUIBREL-Error" over the main window;
// a box as narrow as its short text cut the caption to "QUIBR…-Error".
TEST(DesktopDialogs, AnErrorBoxIsWideEnoughForItsCaption) {
    std::string notASong = kOutDir + "/not-a-song.ym";
    std::ofstream(notASong) << "not a song\n";
    runSession([notASong](SessionDriver& d, desktop::QtPresenter& p) {
        d.step(
            "bad file dropped", [] { return true; },
            [&p, notASong] {
                EXPECT_TRUE(dragAndDrop(mainWindowWidget(p), notASong, Qt::CopyAction, Qt::CopyAction));
            });
        d.step(
            "error box shown", [] { return openMessageBox() != nullptr; },
            [] {
                QMessageBox* box = openMessageBox();
                EXPECT_EQ(box->windowTitle(), "QUIBREL-Error");
                checkCaptionFits(box);
                EXPECT_TRUE(saveScreenshot(box, kOutDir + "/error_box.png"));
                clickButton(box->button(QMessageBox::Ok));
            });
    });
}

}  // namespace
