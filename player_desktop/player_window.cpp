// The window's widgets and their wiring: now playing, seek bar, transport
// and volume, the voices, the playlist pane and the bar that says why
// there is no sound. Every control has an accessible name and takes focus
// by Tab.
#include "player_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QShortcut>
#include <QSplitter>
#include <QProxyStyle>
#include <QStyle>
#include <QVBoxLayout>

#include "song_texts.h"

namespace {

// Builds the main window's widgets and ties each control to a command of the window or its
// controller; no playback happens here. The constructor makes the panes and menus first, then
// starts a timer that polls the state and a frame clock that redraws the voices. Each build
// function returns a pane without a parent, which buildWidgets places in the central widget. The
// widgets that change later are kept in members, so they must exist before anything refreshes
// them.
QLabel* textLabel(const QString& name) {
    auto* label = new QLabel;
    label->setAccessibleName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Without this Qt guesses the format, and a text holding something like <b> could be drawn as
    // markup instead of as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    // The text's width is ignored in the layout, so a long title is cut off instead of widening
    // the window. Labels that must keep their width set another policy after this call.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// The name serves both screen readers and the tooltip, so a button with an icon and no text still
// says what it does.
QPushButton* button(const QString& text, const QString& name, QStyle::StandardPixmap icon, QWidget* owner) {
    auto* push = new QPushButton(owner->style()->standardIcon(icon), text);
    push->setAccessibleName(name);
    push->setToolTip(name);
    // Set outright because a button's default focus policy comes from the style, and some styles
    // leave buttons out of the Tab order.
    push->setFocusPolicy(Qt::StrongFocus);
    return push;
}

// A click on the seek bar lands where it is, not a page further.
class ClickToSeekStyle final : public QProxyStyle {
public:
    // Only the base style's name is passed, so the proxy makes its own instance. Handing over the
    // pointer would make the proxy own, and later delete, a style the whole application may share.
    explicit ClickToSeekStyle(QStyle* base) : QProxyStyle(base->name()) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* answer) const override {
        if (hint == SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

}  // namespace

PlayerWindow::PlayerWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Quibrel Player"));
    setAcceptDrops(true);
    gather_ = new WorkQueue(this);
    buildWidgets();
    buildMenus();
    // The callbacks run from the event loop, so none of them can fire before the constructor has
    // returned.
    connect(&stateTimer_, &QTimer::timeout, this, [this] { refreshState(); });
    stateTimer_.start(100);
    // Only connected here; the export timer is not started with the window.
    connect(&exportTimer_, &QTimer::timeout, this, [this] { followExport(); });
    connect(&voiceClock_, &FrameClock::ticked, this, [this] { refreshVoices(); });
    voiceClock_.start(screenRefreshRate());
    // The session sizes its sound pieces by this rate when it makes a core, so it is set before
    // any song is loaded. At 22050 Hz, 60 frames a second allow 367 samples and give pieces of
    // 256; 144 frames allow 153 and give 128.
    session_.viewsPerSecond = voiceClock_.rate();
    resize(760, 560);
}

PlayerWindow::~PlayerWindow() = default;

// The layouts and the splitter take the panes over as children, so Qt deletes them with the window
// and the member pointers are never deleted by hand.
void PlayerWindow::buildWidgets() {
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(buildSoundBar());
    auto* split = new QSplitter(Qt::Vertical);
    auto* top = new QWidget;
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(buildNowPlaying());
    topLayout->addWidget(buildTransport());
    topLayout->addWidget(buildVoices(), 1);
    split->addWidget(top);
    split->addWidget(buildPlaylistPane());
    // Extra height is shared 3 to 2: of 100 more pixels about 60 go to the upper part and 40 to
    // the playlist.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    setCentralWidget(central);
}

QWidget* PlayerWindow::buildNowPlaying() {
    auto* box = new QWidget;
    auto* form = new QFormLayout(box);
    form->setContentsMargins(4, 0, 4, 0);
    fileLabel_ = textLabel(QStringLiteral("File"));
    titleLabel_ = textLabel(QStringLiteral("Title"));
    authorLabel_ = textLabel(QStringLiteral("Author"));
    commentLabel_ = textLabel(QStringLiteral("Comment"));
    formatLabel_ = textLabel(QStringLiteral("Format"));
    QFont bigger = titleLabel_->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.25);
    bigger.setBold(true);
    titleLabel_->setFont(bigger);
    form->addRow(QStringLiteral("Title:"), titleLabel_);
    form->addRow(QStringLiteral("Author:"), authorLabel_);
    form->addRow(QStringLiteral("Comment:"), commentLabel_);
    form->addRow(QStringLiteral("File:"), fileLabel_);
    form->addRow(QStringLiteral("Format:"), formatLabel_);
    return box;
}

QWidget* PlayerWindow::buildTransport() {
    auto* box = new QWidget;
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(4, 0, 4, 0);
    auto* seekRow = new QHBoxLayout;
    positionLabel_ = textLabel(QStringLiteral("Position"));
    lengthLabel_ = textLabel(QStringLiteral("Length"));
    for (QLabel* label : {positionLabel_, lengthLabel_}) {
        showValue(label, QStringLiteral("0:00"));
        // Undoes the ignored width from textLabel; otherwise the seek bar's stretch could squeeze
        // both times down to nothing.
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    seekBar_ = new QSlider(Qt::Horizontal);
    auto* clickToSeek = new ClickToSeekStyle(seekBar_->style());
    // setStyle does not take ownership, so the slider is made the parent and the style goes when
    // the slider does.
    clickToSeek->setParent(seekBar_);
    seekBar_->setStyle(clickToSeek);
    seekBar_->setAccessibleName(QStringLiteral("Seek"));
    seekBar_->setFocusPolicy(Qt::StrongFocus);
    // An empty range until a song's length is known, so the handle has nowhere to go.
    seekBar_->setRange(0, 0);
    // The bar counts seconds (what a screen reader reads and its tooltip
    // says); a drag or a click lands on the second shown, a key or the
    // wheel moves from the frame heard.
    connect(seekBar_, &QSlider::sliderReleased, this, [this] { seekBarReleased(); });
    // Emitted only while the handle is dragged. It previews the time under the handle and does not
    // seek; that waits for the release.
    connect(seekBar_, &QSlider::sliderMoved, this, [this](int second) {
        const PlayerView heard = view();
        if (heard.hasSong) showValue(positionLabel_, clockText(second, 1));
    });
    // Qt emits this after the action has moved the slider's position but before its value follows,
    // which decides how each case below is handled.
    connect(seekBar_, &QSlider::actionTriggered, this, [this](int action) {
        switch (action) {
            case QAbstractSlider::SliderMove:
                // A drag also arrives here at every move; sliderMoved and sliderReleased already
                // deal with it, and acting on it would seek all along the way.
                return;
            case QAbstractSlider::SliderSingleStepAdd:
            case QAbstractSlider::SliderSingleStepSub:
            case QAbstractSlider::SliderPageStepAdd:
            case QAbstractSlider::SliderPageStepSub: {
                const bool forward = action == QAbstractSlider::SliderSingleStepAdd ||
                                     action == QAbstractSlider::SliderPageStepAdd;
                const bool page = action == QAbstractSlider::SliderPageStepAdd ||
                                  action == QAbstractSlider::SliderPageStepSub;
                // The steps are in seconds, like the bar. With a page step of 10,
                // SliderPageStepSub ends in seekBy(-10), and with a single step of 1,
                // SliderSingleStepAdd ends in seekBy(1).
                const int step = page ? seekBar_->pageStep() : seekBar_->singleStep();
                seekBy(forward ? step : -step);
                return;
            }
            default:
                // Home and End come here as moves to the minimum or maximum. The value is not
                // updated until this signal returns, so the seek is put off to the next turn of
                // the event loop, when the bar holds the new second.
                QTimer::singleShot(0, this, [this] { seekBarReleased(); });
        }
    });
    seekRow->addWidget(positionLabel_);
    seekRow->addWidget(seekBar_, 1);
    seekRow->addWidget(lengthLabel_);
    rows->addLayout(seekRow);

    auto* buttons = new QHBoxLayout;
    QPushButton* previousButton =
        button(QString(), QStringLiteral("Previous"), QStyle::SP_MediaSkipBackward, this);
    playButton_ = button(QString(), QStringLiteral("Play"), QStyle::SP_MediaPlay, this);
    QPushButton* stopButton = button(QString(), QStringLiteral("Stop"), QStyle::SP_MediaStop, this);
    QPushButton* nextButton = button(QString(), QStringLiteral("Next"), QStyle::SP_MediaSkipForward, this);
    connect(previousButton, &QPushButton::clicked, this, [this] { previous(); });
    connect(playButton_, &QPushButton::clicked, this, [this] { playPause(); });
    connect(stopButton, &QPushButton::clicked, this, [this] { stop(); });
    connect(nextButton, &QPushButton::clicked, this, [this] { next(); });
    for (QPushButton* push : {previousButton, playButton_, stopButton, nextButton}) buttons->addWidget(push);
    // Pushes the transport buttons to the left and the volume controls to the right.
    buttons->addStretch(1);
    auto* volumeName = new QLabel(QStringLiteral("Volume"));
    volume_ = new QSlider(Qt::Horizontal);
    volume_->setAccessibleName(QStringLiteral("Volume"));
    volume_->setFocusPolicy(Qt::StrongFocus);
    volume_->setRange(static_cast<int>(kMinGainDb), static_cast<int>(kMaxGainDb));
    // Range and value are set before valueChanged is connected, so building the window sends no
    // volume command.
    volume_->setValue(0);
    volume_->setMaximumWidth(160);
    volumeName->setBuddy(volume_);
    volumeLabel_ = textLabel(QStringLiteral("Volume in decibels"));
    showValue(volumeLabel_, QStringLiteral("0 dB"));
    volumeLabel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Room for a wide text is reserved, so the slider beside it does not shift as the number gains
    // or loses a digit or its sign.
    volumeLabel_->setMinimumWidth(volumeLabel_->fontMetrics().horizontalAdvance(QStringLiteral("-36 dB ")));
    // Follows the value, not the mouse, so keys, the wheel and a setValue from code all take this
    // path too.
    connect(volume_, &QSlider::valueChanged, this, [this](int decibels) { setVolume(decibels); });
    mute_ = button(QString(), QStringLiteral("Mute"), QStyle::SP_MediaVolume, this);
    mute_->setCheckable(true);
    connect(mute_, &QPushButton::toggled, this, [this](bool on) { setMuted(on); });
    buttons->addWidget(mute_);
    buttons->addWidget(volumeName);
    buttons->addWidget(volume_);
    buttons->addWidget(volumeLabel_);
    rows->addLayout(buttons);
    return box;
}

QWidget* PlayerWindow::buildVoices() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 0, 4, 0);
    for (int v = 0; v < 3; ++v) {
        // The array's order is the voice number, so index 0 holds the view made for voice 0.
        voices_[static_cast<size_t>(v)] = new VoiceView(v);
        row->addWidget(voices_[static_cast<size_t>(v)]);
    }
    return box;
}

QWidget* PlayerWindow::buildPlaylistPane() {
    auto* box = new QWidget;
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(4, 0, 4, 0);
    playlist_ = new PlaylistView;
    // The activated row starts from its first frame and not paused.
    connect(playlist_, &PlaylistView::rowActivated, this, [this](int row) { reload(row, 0, false); });
    connect(playlist_, &PlaylistView::reordered, this, [this] { listEdited(); });
    // Dropped songs join the list without starting to play.
    connect(playlist_, &PlaylistView::pathsDropped, this,
            [this](const QStringList& paths) { addPaths(paths, false); });
    rows->addWidget(playlist_->filterField());
    rows->addWidget(playlist_, 1);
    rows->addWidget(playlist_->summaryLabel());
    auto* buttons = new QHBoxLayout;
    QPushButton* add =
        button(QStringLiteral("Add files…"), QStringLiteral("Add files"), QStyle::SP_FileIcon, this);
    QPushButton* folder =
        button(QStringLiteral("Add folder…"), QStringLiteral("Add folder"), QStyle::SP_DirIcon, this);
    QPushButton* remove =
        button(QStringLiteral("Remove"), QStringLiteral("Remove from playlist"), QStyle::SP_TrashIcon, this);
    shuffle_ = button(QStringLiteral("Shuffle"), QStringLiteral("Shuffle"), QStyle::SP_ArrowRight, this);
    repeat_ = button(QStringLiteral("Repeat"), QStringLiteral("Repeat the playlist"),
                     QStyle::SP_BrowserReload, this);
    shuffle_->setCheckable(true);
    repeat_->setCheckable(true);
    connect(add, &QPushButton::clicked, this, [this] { openFiles(); });
    connect(folder, &QPushButton::clicked, this, [this] { addFolder(); });
    connect(remove, &QPushButton::clicked, this, [this] { removeSelected(); });
    // toggled, unlike clicked, also fires when code changes the button, so setting the button is
    // enough to bring the controller, the label and remotes along. The controller is changed
    // before modesChanged is sent, so a listener that asks it gets the new mode.
    connect(shuffle_, &QPushButton::toggled, this, [this](bool on) {
        controller_.setShuffle(on);
        showModes();
        Q_EMIT modesChanged();
    });
    connect(repeat_, &QPushButton::toggled, this, [this](bool on) {
        controller_.setRepeat(on);
        showModes();
        Q_EMIT modesChanged();
    });
    for (QPushButton* push : {add, folder, remove}) buttons->addWidget(push);
    // Takes the row's spare width only: the window's smallest size stays.
    modes_ = textLabel(QStringLiteral("Playback modes"));
    modes_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    buttons->addWidget(modes_, 1);
    buttons->addWidget(shuffle_);
    buttons->addWidget(repeat_);
    rows->addLayout(buttons);
    // Fills the label for the first time, since no toggle has happened yet. It reads both buttons
    // and writes to modes_, so it has to come after all three are made.
    showModes();
    return box;
}

// Shuffle and Repeat at a glance: the buttons stay pressed while on, their
// tips say so, and a label beside them says both (taking no
// height from the list).
void PlayerWindow::showModes() {
    // The buttons' checked state is what is shown, not the controller's, so a mode changed in the
    // controller alone would not appear here.
    const bool shuffle = shuffle_->isChecked();
    const bool repeat = repeat_->isChecked();
    shuffle_->setToolTip(shuffle ? QStringLiteral("Shuffle is on") : QStringLiteral("Shuffle is off"));
    repeat_->setToolTip(repeat ? QStringLiteral("Repeat the playlist: on")
                               : QStringLiteral("Repeat the playlist: off"));
    const auto state = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    // With shuffle on and repeat off this reads "Shuffle on · Repeat off".
    showValue(modes_, QStringLiteral("Shuffle %1 · Repeat %2").arg(state(shuffle), state(repeat)));
}

QWidget* PlayerWindow::buildSoundBar() {
    soundBar_ = new QWidget;
    // A plain child widget does not paint its own background by default; without this the warning
    // colour below would not show.
    soundBar_->setAutoFillBackground(true);
    QPalette warning = soundBar_->palette();
    warning.setColor(QPalette::Window, QColor(0xFF, 0xE8, 0xB0));
    // The background is a fixed light colour, so the text is fixed too; a dark theme's pale text
    // would be hard to read on it.
    warning.setColor(QPalette::WindowText, Qt::black);
    soundBar_->setPalette(warning);
    auto* row = new QHBoxLayout(soundBar_);
    soundReason_ = textLabel(QStringLiteral("Sound problem"));
    // Turns on the wrapping textLabel switched off, so a long reason is shown in full over several
    // lines.
    soundReason_->setWordWrap(true);
    QPushButton* retry = button(QStringLiteral("Retry"), QStringLiteral("Retry the sound device"),
                                QStyle::SP_BrowserReload, this);
    connect(retry, &QPushButton::clicked, this, [this] { startSound(); });
    row->addWidget(soundReason_, 1);
    row->addWidget(retry);
    // A hidden widget takes no room in the layout, so the bar costs no height until it is shown.
    soundBar_->hide();
    return soundBar_;
}
