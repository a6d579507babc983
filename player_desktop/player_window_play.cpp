// The window's transport and what it shows of the run: commands go to the
// core, the core's view and events come back on timers. A playlist edit
// hands the edited list to the core, which goes on with the song heard
// without a break; files dropped on the window join the list.
#include <QCloseEvent>
#include <QFormLayout>
#include <algorithm>

#include "player_window.h"
#include "song_texts.h"

namespace {

constexpr double kSeekStepSeconds = 5.0;

}  // namespace

PlayerView PlayerWindow::view() const {
    const PlayerCore* core = session_.core();
    return core != nullptr ? core->view() : PlayerView{};
}

PlaylistOptions PlayerWindow::order() const {
    PlaylistOptions options;
    options.shuffle = shuffle_->isChecked();
    options.loop = repeat_->isChecked();
    return options;
}

void PlayerWindow::reload(int entry, int64_t frame, bool paused) {
    session_.load(playlist_->paths(), order(), entry, frame, paused);
    coreIds_ = playlist_->ids();
    stopped_ = false;
    lastEntry_ = -1;
    if (!session_.soundRunning()) startSound();
    refreshState();
}

// After an edit: the song heard (now at entryNow, -1 if removed) goes on
// from its frame, paused if it was.
void PlayerWindow::reloadKeepingSong(int entryNow) {
    const PlayerView heard = view();
    const bool paused = heard.state == PlayState::Paused || stopped_;
    if (entryNow >= 0 && heard.hasSong) {
        const bool wasStopped = stopped_;
        reload(entryNow, heard.frame, paused);
        stopped_ = wasStopped;
    } else {
        reload(-1, 0, true);
        stopped_ = true;
    }
}

// After an edit of the list (songs added, moved, removed; another order or
// repeat mode): while the core plays (or is paused) and the song heard stays
// in the list, the core takes the new list in place and the song goes on
// sample for sample; otherwise a new core, as at a start.
void PlayerWindow::listEdited() {
    PlayerCore* core = session_.core();
    const PlayerView heard = view();
    const std::vector<uint64_t> ids = playlist_->ids();
    std::vector<int> entryMap(coreIds_.size(), -1);
    for (size_t old = 0; old < coreIds_.size(); ++old) {
        const auto at = std::find(ids.begin(), ids.end(), coreIds_[old]);
        if (at != ids.end()) entryMap[old] = static_cast<int>(at - ids.begin());
    }
    const int heardEntry =
        heard.hasSong && heard.song.entry >= 0 && heard.song.entry < static_cast<int>(entryMap.size())
            ? entryMap[static_cast<size_t>(heard.song.entry)]
            : -1;
    const bool heardRemoved = heard.hasSong && heardEntry < 0;
    if (core == nullptr || stopped_ || core->finished() || heardRemoved) return reloadKeepingSong(heardEntry);
    core->replacePlaylist(Playlist(playlist_->paths(), order()), std::move(entryMap));
    coreIds_ = ids;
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

void PlayerWindow::addSongs(const std::vector<std::string>& paths, bool playNow) {
    if (paths.empty()) return;
    const int first = playlist_->count();
    playlist_->addPaths(paths);
    if (playNow || session_.core() == nullptr) {
        reload(first, 0, false);
    } else {
        listEdited();
    }
}

void PlayerWindow::playPause() {
    if (stopped_ || session_.core() == nullptr) return play();
    session_.core()->togglePause();
    refreshState();
}

void PlayerWindow::play() {
    PlayerCore* core = session_.core();
    if (core == nullptr) return;
    if (stopped_ || core->finished()) {
        reload(std::max(playlist_->current(), 0), 0, false);
        return;
    }
    core->setPaused(false);
    refreshState();
}

void PlayerWindow::pause() {
    if (session_.core() != nullptr) session_.core()->setPaused(true);
    refreshState();
}

// Stop: the song heard back to its start, paused.
void PlayerWindow::stop() {
    PlayerCore* core = session_.core();
    if (core == nullptr) return;
    core->setPaused(true);
    core->seekToFrame(0);
    stopped_ = true;
    refreshState();
}

void PlayerWindow::next() {
    if (session_.core() != nullptr) session_.core()->next();
}

void PlayerWindow::previous() {
    if (session_.core() != nullptr) session_.core()->previous();
}

void PlayerWindow::seekToFrame(int64_t frame) {
    if (session_.core() == nullptr) return;
    session_.core()->seekToFrame(frame);
    const PlayerView heard = view();
    if (heard.hasSong && heard.song.frameRate > 0) Q_EMIT seeked(frame * 1000000 / heard.song.frameRate);
}

void PlayerWindow::seekBy(double seconds) {
    const PlayerView heard = view();
    if (!heard.hasSong || heard.song.frameRate == 0) return;
    seekToFrame(std::max<int64_t>(heard.frame + std::llround(seconds * heard.song.frameRate), 0));
}

void PlayerWindow::seekBarReleased() {
    seekToFrame(seekBar_->value());
}

void PlayerWindow::setVolumeDb(int decibels) {
    volume_->setValue(decibels);
}

void PlayerWindow::setVolume(int decibels) {
    session_.gainDb = decibels;
    if (session_.core() != nullptr) session_.core()->setGain(decibels);
    volumeLabel_->setText(QStringLiteral("%1 dB").arg(decibels));
}

void PlayerWindow::changeSetting(PlayerSetting setting, int value) {
    setSettingValue(session_.settings, setting, value);
    if (session_.core() != nullptr) session_.core()->changeSetting(setting, value);
}

void PlayerWindow::refreshState() {
    takeEvents();
    const PlayerView heard = view();
    songHeard_ = heard.hasSong;
    showSong(heard);
    showPosition(heard);
    showPlaying(heard.hasSong && heard.state == PlayState::Playing && !stopped_);
    if (heard.state != lastState_) {
        lastState_ = heard.state;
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
            label->clear();
        setWindowTitle(QStringLiteral("Quibrel Player"));
        Q_EMIT songChanged();
        return;
    }
    const SongInfo& song = heard.song;
    fileLabel_->setText(QString::fromStdString(song.path).section(QChar('/'), -1));
    fileLabel_->setToolTip(QString::fromStdString(song.path));
    titleLabel_->setText(songText(song.title));
    authorLabel_->setText(songText(song.author));
    commentLabel_->setText(songText(song.comment));
    formatLabel_->setText(formatLine(song));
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
        positionLabel_->setText(QStringLiteral("0:00"));
        lengthLabel_->setText(QStringLiteral("0:00"));
        return;
    }
    const int64_t frames = heard.song.lengthSamples * heard.song.frameRate / heard.sampleRate;
    lengthLabel_->setText(clockText(heard.song.lengthSamples, heard.sampleRate));
    if (seekBar_->isSliderDown()) return;
    seekBar_->setRange(0, static_cast<int>(frames));
    seekBar_->setValue(static_cast<int>(heard.frame));
    positionLabel_->setText(clockText(heard.elapsedSamples, heard.sampleRate));
}

// The voices from the core's lock-free feed, at the screen's rate.
void PlayerWindow::refreshVoices() {
    const PlayerCore* core = session_.core();
    VoiceLevels levels;
    const bool heard = core != nullptr && !stopped_ && songHeard_;
    if (!heard || !core->voicesHeard(levels)) {
        for (VoiceView* voice : voices_) voice->clear();
        return;
    }
    for (int v = 0; v < 3; ++v)
        voices_[static_cast<size_t>(v)]->showVoice(levels, session_.settings.voiceEnabled[v] != 0);
}

void PlayerWindow::takeEvents() {
    PlayerCore* core = session_.core();
    if (core == nullptr) return;
    for (const PlayerEvent& event : core->takeEvents()) {
        if (event.kind == PlayerEventKind::SongFailed)
            playlist_->markFailed(event.song.entry, QString::fromStdString(event.problem));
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
