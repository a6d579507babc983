// The window's transport and what it shows of the run: commands go to the
// controller, what is heard and the events come back on timers. A playlist
// edit hands the edited rows to the controller, which goes on with the song
// heard without a break; files dropped on the window join the list.
#include <QCloseEvent>
#include <QFormLayout>
#include <QStatusBar>
#include <QStyle>
#include <algorithm>

#include "player_window.h"
#include "song_texts.h"
#include "sound/playable_song.h"

PlayerView PlayerWindow::view() const {
    return controller_.view();
}

std::vector<ListSong> PlayerWindow::rows() const {
    const std::vector<uint64_t> ids = playlist_->ids();
    const std::vector<std::string> paths = playlist_->paths();
    std::vector<ListSong> songs(ids.size());
    for (size_t row = 0; row < ids.size(); ++row) songs[row] = {ids[row], paths[row]};
    return songs;
}

// The row Play starts at when nothing is heard: the first one selected.
int PlayerWindow::selectedRow() const {
    int row = -1;
    for (const QTreeWidgetItem* item : playlist_->selectedItems()) {
        const int at = playlist_->row(item);
        if (row < 0 || at < row) row = at;
    }
    return row;
}

void PlayerWindow::reload(int entry, int64_t frame, bool paused) {
    commanded();
    controller_.setSongs(rows());
    controller_.playRow(entry, frame, paused);
    lastEntry_ = -2;
    if (!session_.soundRunning()) startSound();
    refreshState();
}

// After an edit of the list (songs added, moved, removed): the controller
// goes on with the song heard.
void PlayerWindow::listEdited() {
    commanded();
    controller_.setSongs(rows());
    lastEntry_ = -2;  // the heard song's row may have moved: bold it again
    refreshState();
}

void PlayerWindow::startSound() {
    std::string error;
    if (session_.startSound(error)) {
        soundBar_->hide();
        return;
    }
    soundReason_->setText(QStringLiteral("No sound: %1. The player waits for a sound device.")
                              .arg(QString::fromStdString(error)));
    soundBar_->show();
}

void PlayerWindow::addSongs(const std::vector<std::string>& named, bool playNow) {
    if (named.empty()) return;
    commanded();
    // An SNDH song named alone is its subtunes, one row each.
    std::vector<std::string> paths;
    for (const std::string& path : named) {
        const std::vector<std::string> entries = playlistEntriesOf(path);
        paths.insert(paths.end(), entries.begin(), entries.end());
    }
    const int first = playlist_->count();
    playlist_->addPaths(paths);
    controller_.songsAdded(rows(), first, playNow);
    lastEntry_ = -2;
    if (!session_.soundRunning()) startSound();
    refreshState();
}

void PlayerWindow::playPause() {
    commanded();
    controller_.playPause(selectedRow());
    if (!session_.soundRunning()) startSound();
    refreshState();
}

void PlayerWindow::play() {
    commanded();
    controller_.play(selectedRow());
    if (!session_.soundRunning()) startSound();
    refreshState();
}

void PlayerWindow::pause() {
    commanded();
    controller_.pause();
    refreshState();
}

void PlayerWindow::stop() {
    commanded();
    controller_.stop();
    refreshState();
}

void PlayerWindow::next() {
    commanded();
    controller_.next();
}

void PlayerWindow::previous() {
    commanded();
    controller_.previous();
}

void PlayerWindow::seekToFrame(int64_t frame) {
    commanded();
    controller_.seekToFrame(frame);
    const PlayerView heard = view();
    if (heard.hasSong && heard.song.frameRate > 0)
        Q_EMIT seeked(std::max<int64_t>(frame, 0) * 1000000 / heard.song.frameRate);
}

void PlayerWindow::seekBy(double seconds) {
    commanded();
    controller_.seekBy(seconds);
}

// The second the bar was left on, as the song's frame.
void PlayerWindow::seekBarReleased() {
    const PlayerView heard = view();
    if (heard.hasSong) seekToFrame(int64_t{seekBar_->value()} * heard.song.frameRate);
}

void PlayerWindow::showValue(QLabel* label, const QString& text) {
    label->setText(text);
    if (label->accessibleDescription() != text) label->setAccessibleDescription(text);
}

void PlayerWindow::setVolumeDb(int decibels) {
    volume_->setValue(decibels);
}

void PlayerWindow::setVolume(int decibels) {
    controller_.setVolumeDb(decibels);
    showValue(volumeLabel_, QStringLiteral("%1 dB").arg(decibels));
}

void PlayerWindow::setMuted(bool muted) {
    controller_.setMuted(muted);
    const QSignalBlocker quiet(mute_);
    mute_->setChecked(muted);
    mute_->setIcon(style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
    mute_->setAccessibleName(muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
    mute_->setToolTip(mute_->accessibleName());
}

void PlayerWindow::toggleVoice(int voice) {
    const auto setting = static_cast<PlayerSetting>(static_cast<int>(PlayerSetting::VoiceA) + voice);
    changeSetting(setting, controller_.settings().voiceEnabled[voice] != 0 ? 0 : 1);
    syncSettingActions();
}

void PlayerWindow::setShuffle(bool on) {
    shuffle_->setChecked(on);
}

void PlayerWindow::setRepeat(bool on) {
    repeat_->setChecked(on);
}

void PlayerWindow::bringToFront() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void PlayerWindow::changeSetting(PlayerSetting setting, int value) {
    controller_.changeSetting(setting, value);
}

void PlayerWindow::refreshState() {
    takeEvents();
    const PlayerView heard = view();
    songHeard_ = heard.hasSong;
    showSong(heard);
    showPosition(heard);
    const PlayStatus status = controller_.status();
    showPlaying(status == PlayStatus::Playing);
    pace();
    if (status != lastStatus_) {
        lastStatus_ = status;
        Q_EMIT stateChanged();
    }
    const std::string lost = session_.soundLost();
    if (!lost.empty() && soundBar_->isHidden()) {
        soundReason_->setText(QStringLiteral("Sound stopped: %1").arg(QString::fromStdString(lost)));
        soundBar_->show();
    }
}

// The play button says what it does next; its icon is looked up only when
// that changes (a lookup reads the style's icon files).
void PlayerWindow::showPlaying(bool playing) {
    const QString action = playing ? QStringLiteral("Pause") : QStringLiteral("Play");
    if (playButton_->accessibleName() == action) return;
    playButton_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playButton_->setAccessibleName(action);
    playButton_->setToolTip(action);
}

void PlayerWindow::showSong(const PlayerView& heard) {
    const int entry = heard.hasSong ? heard.song.entry : -1;
    if (entry == lastEntry_) return;
    lastEntry_ = entry;
    playlist_->setCurrent(entry);
    if (!heard.hasSong) {
        for (QLabel* label : {fileLabel_, titleLabel_, authorLabel_, commentLabel_, formatLabel_})
            showValue(label, QString());
        setWindowTitle(QStringLiteral("Quibrel Player"));
        Q_EMIT songChanged();
        return;
    }
    const SongInfo& song = heard.song;
    showValue(fileLabel_, QString::fromStdString(song.path).section(QChar('/'), -1));
    fileLabel_->setToolTip(QString::fromStdString(song.path));
    showValue(titleLabel_, songText(song.title));
    showValue(authorLabel_, songText(song.author));
    showValue(commentLabel_, songText(song.comment));
    showValue(formatLabel_, formatLine(song, soundMachineText(session_.sound, song.clockHz)));
    // A song without a text shows no empty row for it.
    if (auto* form = qobject_cast<QFormLayout*>(titleLabel_->parentWidget()->layout()))
        for (QLabel* text : {titleLabel_, authorLabel_, commentLabel_})
            form->setRowVisible(text, !text->text().isEmpty());
    const QString shown = song.title.empty() ? fileLabel_->text() : titleLabel_->text();
    setWindowTitle(shown + QStringLiteral(" — Quibrel Player"));
    Q_EMIT songChanged();
}

void PlayerWindow::showPosition(const PlayerView& heard) {
    if (!heard.hasSong || heard.song.frameRate == 0) {
        seekBar_->setRange(0, 0);
        showValue(positionLabel_, QStringLiteral("0:00"));
        showValue(lengthLabel_, QStringLiteral("0:00"));
        return;
    }
    const QString length = clockText(heard.song.lengthSamples, heard.sampleRate);
    showValue(lengthLabel_, length);
    if (seekBar_->isSliderDown()) return;
    // The bar counts whole seconds; a page is 30 of them.
    seekBar_->setSingleStep(5);
    seekBar_->setPageStep(30);
    seekBar_->setRange(0, static_cast<int>(heard.song.lengthSamples / heard.sampleRate));
    seekBar_->setValue(static_cast<int>(heard.elapsedSamples / heard.sampleRate));
    const QString position = clockText(heard.elapsedSamples, heard.sampleRate);
    showValue(positionLabel_, position);
    const QString where = QStringLiteral("%1 of %2").arg(position, length);
    if (seekBar_->toolTip() != where) seekBar_->setToolTip(where);
}

// The voices from the core's lock-free feed, at the screen's rate.
void PlayerWindow::refreshVoices() {
    const PlayerCore* core = session_.core();
    VoiceLevels levels;
    const bool heard = core != nullptr && status() != PlayStatus::Stopped && songHeard_;
    if (!heard || !core->voicesHeard(levels)) {
        for (VoiceView* voice : voices_) voice->clear();
        return;
    }
    for (int v = 0; v < 3; ++v)
        voices_[static_cast<size_t>(v)]->showVoice(levels, controller_.settings().voiceEnabled[v] != 0);
}

// Songs that cannot be played are marked in their rows and named in the
// status bar, so that nobody has to scroll to learn why.
void PlayerWindow::takeEvents() {
    for (const PlayerEvent& event : controller_.takeEvents()) {
        if (event.kind == PlayerEventKind::SongFailed) {
            if (event.song.entry >= 0)
                playlist_->markFailed(event.song.entry, QString::fromStdString(event.problem));
            const QString name = QString::fromStdString(event.song.path).section(QChar('/'), -1);
            statusBar()->showMessage(
                QStringLiteral("%1 cannot be played: %2")
                    .arg(songText(name.toStdString()), QString::fromStdString(event.problem)));
        } else if (event.kind == PlayerEventKind::SongStarted) {
            Q_EMIT songStarted(event.song);
        }
    }
}

void PlayerWindow::dragEnterEvent(QDragEnterEvent* event) {
    acceptFileDrag(event);
}

void PlayerWindow::dragMoveEvent(QDragMoveEvent* event) {
    acceptFileDrag(event);
}

void PlayerWindow::dropEvent(QDropEvent* event) {
    if (acceptFileDrag(event)) addPaths(droppedPaths(event), false);
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
    saveSession();
    event->accept();
}
