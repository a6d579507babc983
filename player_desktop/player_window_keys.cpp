// The player's keys, wherever the focus is in the window: Space is play /
// pause even on a focused button (which would take it as a click), and the
// other keys act as in `quibrel-cli play`. A text field keeps its keys; a
// slider with focus keeps its arrows, a list its up and down. Also the list
// of keys (Help > Keyboard shortcuts) and the timers' pace: nothing drawn
// and one look a second while nothing plays or the window is minimised.
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWindowStateChangeEvent>

#include "player_window.h"

namespace {

struct PlayerKeyName {
    const char* keys;
    const char* does;
};

constexpr PlayerKeyName kKeys[] = {
    {"Space", "play / pause"},
    {"S", "stop"},
    {"N, P", "next / previous song"},
    {"Left, Right", "back / on 5 seconds"},
    {"Up, Down", "on / back 30 seconds (in the list: the rows)"},
    {"+, -", "volume up / down 3 dB"},
    {"M", "mute"},
    {"1, 2, 3", "voice A, B, C on / off"},
    {"Delete", "remove the selected songs from the list"},
    {"Ctrl+O", "open songs"},
    {"Ctrl+E, Ctrl+Shift+E", "export the song heard, the songs selected"},
    {"F1", "these keys"},
};

bool takesText(const QWidget* widget) {
    if (widget == nullptr) return false;
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
    return qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QTextEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

bool isArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

bool PlayerWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The wheel on the seek bar seeks 5 seconds a notch, from the frame heard.
    if (type == QEvent::Wheel && watched == seekBar_) {
        const QPoint turned = static_cast<QWheelEvent*>(event)->angleDelta();
        const int notches = (turned.y() != 0 ? turned.y() : turned.x()) / 120;
        if (notches != 0) seekBy(5.0 * notches);
        return true;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this || takesText(widget))
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool space = key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier;
    // A focused button clicks on Space's release: it never sees the key.
    if (type == QEvent::KeyRelease) return space || QMainWindow::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) return QMainWindow::eventFilter(watched, event);
    if (playerKey(widget, key)) return true;
    return QMainWindow::eventFilter(watched, event);
}

// One key, as the control it goes to allows; true when it was the
// player's. The seek bar's arrows are the player's seeks.
bool PlayerWindow::playerKey(const QWidget* focus, QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods != Qt::NoModifier) return false;
    const int code = key->key();
    if (isArrow(code) && focus != seekBar_ && qobject_cast<const QAbstractSlider*>(focus) != nullptr)
        return false;
    if ((code == Qt::Key_Up || code == Qt::Key_Down) &&
        qobject_cast<const QAbstractItemView*>(focus) != nullptr)
        return false;
    if (key->isAutoRepeat() && !isArrow(code) && code != Qt::Key_Plus && code != Qt::Key_Minus) return true;
    switch (code) {
        case Qt::Key_Space:
        case Qt::Key_MediaPlay:
        case Qt::Key_MediaTogglePlayPause:
            playPause();
            return true;
        case Qt::Key_MediaPause:
            pause();
            return true;
        case Qt::Key_S:
        case Qt::Key_MediaStop:
            stop();
            return true;
        case Qt::Key_N:
        case Qt::Key_MediaNext:
            next();
            return true;
        case Qt::Key_P:
        case Qt::Key_MediaPrevious:
            previous();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            seekBy(code == Qt::Key_Left ? -5.0 : 5.0);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            seekBy(code == Qt::Key_Down ? -30.0 : 30.0);
            return true;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
        case Qt::Key_VolumeUp:
            setVolumeDb(volume_->value() + 3);
            return true;
        case Qt::Key_Minus:
        case Qt::Key_VolumeDown:
            setVolumeDb(volume_->value() - 3);
            return true;
        case Qt::Key_M:
        case Qt::Key_VolumeMute:
            setMuted(!controller_.muted());
            return true;
        case Qt::Key_1:
        case Qt::Key_2:
        case Qt::Key_3:
            toggleVoice(code - Qt::Key_1);
            return true;
        default:
            return false;
    }
}

void PlayerWindow::showKeys() {
    QString text = QStringLiteral("<table>");
    for (const PlayerKeyName& key : kKeys)
        text += QStringLiteral("<tr><td><b>%1</b>&nbsp;&nbsp;</td><td>%2</td></tr>")
                    .arg(QString::fromLatin1(key.keys).toHtmlEscaped(), QString::fromLatin1(key.does));
    text += QStringLiteral("</table>");
    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Keyboard shortcuts"), text,
                                QMessageBox::Close, this);
    box->setTextFormat(Qt::RichText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("keyboardShortcuts"));
    box->open();
}

// The voices are drawn at the screen's rate only while a song plays in a
// window that can be seen; otherwise the state is looked at once a second
// while a song plays (its end, the next song's notice), and every two
// seconds while nothing plays, where only a lost device could change it:
// idle, the program wakes less than once a second. For a moment after a
// command the state is looked at often, so that a seek or a song change
// while paused shows at once.
void PlayerWindow::pace() {
    const bool seen = isVisible() && !isMinimized();
    const bool playing = controller_.status() == PlayStatus::Playing;
    if (playing && seen) {
        if (!voiceClock_.running()) voiceClock_.start(voiceClock_.rate());
    } else if (voiceClock_.running()) {
        voiceClock_.stop();
        refreshVoices();
    }
    const bool busy = (playing && seen) || (lastCommand_.isValid() && lastCommand_.elapsed() < 1500);
    const int interval = busy ? 100 : playing ? 1000 : 2000;
    if (stateTimer_.interval() != interval) stateTimer_.start(interval);
}

void PlayerWindow::commanded() {
    lastCommand_.start();
    if (stateTimer_.interval() != 100) stateTimer_.start(100);
}

void PlayerWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) pace();
}
