// The window's menus and keys, the playlist's files (songs, folders, M3U
// lists) and the session kept in QSettings between runs.
#include <QActionGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QShortcut>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "io/output_file.h"
#include "player/m3u_list.h"
#include "player_window.h"
#include "screen_fit.h"
#include "song_texts.h"

namespace {

// Turns menu choices into changes to the sound, the playlist and the window, and carries them
// between runs. Changes of engine, machine and song end are stored in session_.sound, shown by
// syncSettingActions and followed by a restart of the controller. syncSettingActions sets the
// checks from controller_ and session_, so the menus follow the state and not the click.
// buildMenus has to run before the session is saved or restored, as both use actions it creates.
// saveSession and restoreSession share their QSettings keys, and a restored window may be fitted
// again in showEvent and moveEvent.
const QString kSongFilter = QStringLiteral(
    "YM and SNDH songs (*.ym *.YM *.lzh *.LZH *.lha *.LHA *.sndh *.SNDH *.snd *.SND);;All files (*)");
const QString kListFilter = QStringLiteral("M3U playlists (*.m3u *.m3u8);;All files (*)");

// This and toPaths both convert through UTF-8, so a path in valid UTF-8 comes back from the
// settings unchanged.
QStringList toQStrings(const std::vector<std::string>& paths) {
    QStringList list;
    for (const std::string& path : paths) list << QString::fromStdString(path);
    return list;
}

std::vector<std::string> toPaths(const QStringList& list) {
    std::vector<std::string> paths;
    for (const QString& path : list) paths.push_back(path.toStdString());
    return paths;
}

// Written whole or not at all: a failed save leaves the old list as it was.
bool writeM3u(const QString& file, const std::vector<std::string>& paths) {
    const std::string text = m3uText(paths);
    return writeWholeFile(file.toStdString(), std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

void PlayerWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Open files…"), QKeySequence::Open, this, [this] { openFiles(); });
    file->addAction(QStringLiteral("Add &folder…"), this, [this] { addFolder(); });
    file->addSeparator();
    file->addAction(QStringLiteral("Open &playlist…"), this, [this] { openPlaylist(); });
    file->addAction(QStringLiteral("&Save playlist…"), QKeySequence::Save, this, [this] { savePlaylist(); });
    file->addSeparator();
    // The song is worked out when the action is chosen, not when the menu is built; an empty
    // result is answered by exportSongs.
    file->addAction(QStringLiteral("&Export song…"), QKeySequence(Qt::CTRL | Qt::Key_E), this,
                    [this] { exportSongs(songToExport()); });
    file->addAction(QStringLiteral("Export se&lected songs…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
                    this, [this] { exportSongs(selectedSongs()); });
    file->addSeparator();
    file->addAction(QStringLiteral("&Quit"), QKeySequence::Quit, this, [this] { close(); });

    // The keys are the player's wherever the focus is (see playerKey); the
    // menu names them.
    QMenu* playback = menuBar()->addMenu(QStringLiteral("&Playback"));
    // Text after the tab is shown in the shortcut column but registers no shortcut. The keys
    // themselves reach the player through eventFilter and playerKey.
    playback->addAction(QStringLiteral("&Play / pause\tSpace"), this, [this] { playPause(); });
    playback->addAction(QStringLiteral("&Stop\tS"), this, [this] { stop(); });
    playback->addAction(QStringLiteral("P&revious song\tP"), this, [this] { previous(); });
    playback->addAction(QStringLiteral("&Next song\tN"), this, [this] { next(); });
    playback->addAction(QStringLiteral("&Back 5 seconds\tLeft"), this, [this] { seekBy(-5.0); });
    playback->addAction(QStringLiteral("&On 5 seconds\tRight"), this, [this] { seekBy(5.0); });
    playback->addSeparator();
    playback->addAction(QStringLiteral("Volume &up\t+"), this, [this] { setVolumeDb(volume_->value() + 3); });
    playback->addAction(QStringLiteral("Volume &down\t-"), this,
                        [this] { setVolumeDb(volume_->value() - 3); });
    playback->addAction(QStringLiteral("&Mute\tM"), this, [this] { setMuted(!controller_.muted()); });
    playback->addSeparator();
    // Has to come before the settings menu: buildSettingsMenu ends with syncSettingActions, which
    // uses the loop and fade groups made here.
    buildSongEndMenu(playback);
    buildSettingsMenu(menuBar()->addMenu(QStringLiteral("&Settings")));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&Keyboard shortcuts"), QKeySequence(Qt::Key_F1), this,
                    [this] { showKeys(); });

    // Delete is not among the keys playerKey handles, so it gets a shortcut of its own.
    auto* remove = new QShortcut(QKeySequence(QKeySequence::Delete), this);
    connect(remove, &QShortcut::activated, this, [this] { removeSelected(); });
    // Installed on the application, so that a key is seen before the focused widget gets it.
    // eventFilter in turn passes on keys meant for other windows, such as dialogs.
    qApp->installEventFilter(this);
}

// A submenu of choices, one of them checked: each action's data is its
// value, and choosing it calls chosen with the value.
QActionGroup* PlayerWindow::addChoiceMenu(QMenu* menu, const QString& title,
                                          const std::vector<Choice>& choices,
                                          const std::function<void(int)>& chosen) {
    QMenu* sub = menu->addMenu(title);
    // An action group is exclusive by default, so choosing one action unchecks the one before it.
    auto* group = new QActionGroup(this);
    for (const auto& [name, value] : choices) {
        // Both captures are copies, as the chosen parameter is a reference that may not outlive
        // this call. The action is connected to triggered, which setChecked does not emit, so
        // syncSettingActions can set checks without calling back here.
        QAction* action = sub->addAction(name, this, [chosen, value] { chosen(value); });
        action->setCheckable(true);
        // syncSettingActions compares this value with the current state to find the action to
        // check.
        action->setData(value);
        group->addAction(action);
    }
    return group;
}

void PlayerWindow::addRadioGroup(QMenu* menu, const QString& title, const QStringList& names,
                                 PlayerSetting setting) {
    // A choice's value is its place in names, except for the drum width, where place 0 means 8 and
    // place 1 means 4. The caller must therefore list 8 bits before 4 bits.
    std::vector<Choice> choices;
    for (int value = 0; value < names.size(); ++value)
        choices.emplace_back(names[value],
                             setting == PlayerSetting::DrumWidth ? (value == 0 ? 8 : 4) : value);
    // The group is kept with its setting, so that syncSettingActions can look up the value to
    // check and disable the group when the engine changes.
    settingGroups_.emplace_back(setting, addChoiceMenu(menu, title, choices, [this, setting](int value) {
                                    changeSetting(setting, value);
                                }));
}

void PlayerWindow::buildSettingsMenu(QMenu* menu) {
    QStringList waveforms;
    // Values 0 to 4, the same range restoreSession clamps a stored waveform to; the two must
    // change together. The three curves below pair with its 0 to 2 in the same way.
    for (int w = 0; w < 5; ++w) waveforms << waveformName(w);
    addRadioGroup(menu, QStringLiteral("&Waveform"), waveforms, PlayerSetting::Waveform);
    QStringList curves;
    for (int c = 0; c < 3; ++c) curves << volumeCurveName(c);
    addRadioGroup(menu, QStringLiteral("Volume &curve"), curves, PlayerSetting::VolumeCurve);
    addRadioGroup(menu, QStringLiteral("&DigiDrums"), {QStringLiteral("8 bits"), QStringLiteral("4 bits")},
                  PlayerSetting::DrumWidth);
    menu->addSeparator();
    for (int v = 0; v < 3; ++v) {
        // Relies on the three voice settings standing one after another in PlayerSetting, starting
        // with VoiceA.
        const auto setting = static_cast<PlayerSetting>(static_cast<int>(PlayerSetting::VoiceA) + v);
        // The voices are separate check marks and not a group: any number of them can be on, and
        // the new check state arrives as on.
        QAction* action = menu->addAction(QStringLiteral("Voice &%1").arg(QChar('A' + v)), this,
                                          [this, setting](bool on) { changeSetting(setting, on ? 1 : 0); });
        action->setCheckable(true);
        voiceActions_[static_cast<size_t>(v)] = action;
    }
    menu->addSeparator();
    engineGroup_ = addChoiceMenu(
        menu, QStringLiteral("&Engine"),
        {{QStringLiteral("Classic (%1 Hz)").arg(kClassicRate), static_cast<int>(SoundEngine::Classic)},
         {QStringLiteral("Hi-fi (%1 Hz)").arg(kDefaultHifiRate), static_cast<int>(SoundEngine::Hifi)}},
        [this](int kind) { setEngine(static_cast<SoundEngine>(kind)); });
    // The hi-fi engine's machine: the song's by its clock unless chosen.
    std::vector<Choice> machines{{QStringLiteral("As the &song"), static_cast<int>(SoundMachine::Song)}};
    for (const std::string& name : soundMachineNames()) {
        // The result is used without a test, so each name soundMachineNames lists must be one that
        // parseSoundMachine accepts.
        const SoundMachine kind = *parseSoundMachine(name);
        machines.emplace_back(QString::fromUtf8(soundMachineWords(kind)), static_cast<int>(kind));
    }
    machineGroup_ = addChoiceMenu(menu, QStringLiteral("&Machine"), machines,
                                  [this](int kind) { setMachine(static_cast<SoundMachine>(kind)); });
    menu->addSeparator();
    notifyAction_ = menu->addAction(QStringLiteral("&Notify when a song starts"));
    notifyAction_->setCheckable(true);
    // On until restoreSession puts the stored choice in its place, with the same default.
    notifyAction_->setChecked(true);
    // Comes last, because it goes through every group and action made above.
    syncSettingActions();
}

// How a song ends: its length once, its loop part played again or without
// end, then a fade-out, as the exports take them (forever has no end to fade).
void PlayerWindow::buildSongEndMenu(QMenu* menu) {
    loopGroup_ = addChoiceMenu(menu, QStringLiteral("Song &loops"),
                               {{QStringLiteral("&Once"), 0},
                                {QStringLiteral("Loop &1 time"), 1},
                                {QStringLiteral("Loop &2 times"), 2},
                                {QStringLiteral("Loop &3 times"), 3},
                                {QStringLiteral("&Forever"), kLoopForever}},
                               [this](int loops) {
                                   // Works on a copy, as changeSongEnd compares it with the
                                   // session to see whether anything changed.
                                   SoundSettings sound = session_.sound;
                                   sound.forever = loops == kLoopForever;
                                   // Forever leaves the count alone: from 2 loops it gives forever
                                   // with loops still 2. Choosing Once clears forever and sets
                                   // loops to 0.
                                   if (!sound.forever) sound.loops = loops;
                                   changeSongEnd(sound);
                               });
    std::vector<Choice> fades;
    for (const int seconds : {0, 3, 5, 10})
        fades.emplace_back(
            seconds == 0 ? QStringLiteral("&None") : QStringLiteral("&%1 seconds").arg(seconds), seconds);
    fadeGroup_ = addChoiceMenu(menu, QStringLiteral("&Fade out"), fades, [this](int seconds) {
        SoundSettings sound = session_.sound;
        sound.fadeSeconds = seconds;
        changeSongEnd(sound);
    });
}

// The song heard goes on where it is, with its new end.
void PlayerWindow::changeSongEnd(const SoundSettings& sound) {
    // Choosing the entry already checked ends here, so the song is not restarted for nothing.
    if (sound.loops == session_.sound.loops && sound.forever == session_.sound.forever &&
        sound.fadeSeconds == session_.sound.fadeSeconds)
        return;
    // Only the three fields of the song's end are taken over; an engine or machine in the argument
    // is ignored.
    session_.sound.loops = sound.loops;
    session_.sound.forever = sound.forever;
    session_.sound.fadeSeconds = sound.fadeSeconds;
    syncSettingActions();
    controller_.restart();
}

void PlayerWindow::syncSettingActions() {
    const PlayerSettings& settings = controller_.settings();
    // A value that no action carries leaves its whole group unchecked.
    for (const auto& [setting, group] : settingGroups_)
        for (QAction* action : group->actions())
            action->setChecked(action->data().toInt() == settingValue(settings, setting));
    for (int v = 0; v < 3; ++v)
        voiceActions_[static_cast<size_t>(v)]->setChecked(settings.voiceEnabled[v] != 0);
    for (QAction* action : engineGroup_->actions())
        action->setChecked(action->data().toInt() == static_cast<int>(session_.sound.engine));
    // With the classic engine the machine choices are greyed, but the check stays on the stored
    // machine, which applies again once hi-fi is chosen.
    for (QAction* action : machineGroup_->actions()) {
        action->setChecked(action->data().toInt() == static_cast<int>(session_.sound.machine));
        action->setEnabled(session_.sound.engine == SoundEngine::Hifi);
    }
    // Forever is a flag in the session but a value in the menu, so it is turned back into
    // kLoopForever for the comparison.
    const int loops = session_.sound.forever ? kLoopForever : session_.sound.loops;
    for (QAction* action : loopGroup_->actions()) action->setChecked(action->data().toInt() == loops);
    // The stored fade is cut to whole seconds: 3.0 checks the entry for 3, while a stored 4
    // matches none of 0, 3, 5 and 10 and leaves all unchecked.
    for (QAction* action : fadeGroup_->actions())
        action->setChecked(action->data().toInt() == static_cast<int>(session_.sound.fadeSeconds));
    fadeGroup_->setEnabled(!session_.sound.forever);
    // The waveform, curve and drums belong to the classic engine.
    for (const auto& [setting, group] : settingGroups_)
        group->setEnabled(session_.sound.engine == SoundEngine::Classic);
}

// Another engine is another core: it goes on with the song heard.
void PlayerWindow::setEngine(SoundEngine engine) {
    // The change is made on a copy: written straight into session_.sound, it would look like no
    // change to changeSound, which would return without a restart. setMachine does the same.
    SoundSettings sound = session_.sound;
    sound.engine = engine;
    changeSound(sound);
}

void PlayerWindow::setMachine(SoundMachine machine) {
    SoundSettings sound = session_.sound;
    sound.machine = machine;
    changeSound(sound);
}

void PlayerWindow::changeSound(const SoundSettings& sound) {
    if (sound.engine == session_.sound.engine && sound.machine == session_.sound.machine) return;
    // The whole struct is taken over although only engine and machine were compared, so callers
    // must start from a copy of session_.sound or the loops and the fade would be lost.
    session_.sound = sound;
    // -2 is neither a row nor the -1 that stands for no entry.
    lastEntry_ = -2;  // the song's line names the machine it now plays as
    syncSettingActions();
    controller_.restart();
}

bool PlayerWindow::notifySongs() const {
    return notifyAction_->isChecked();
}

void PlayerWindow::openFiles() {
    const QStringList files =
        QFileDialog::getOpenFileNames(this, QStringLiteral("Open songs"), QString(), kSongFilter);
    // A cancelled dialog gives an empty list, and the second argument is then false, so nothing is
    // asked to play.
    addSongs(toPaths(files), !files.isEmpty());
}

void PlayerWindow::addFolder() {
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Add a folder of songs"));
    if (folder.isEmpty()) return;
    // Goes through the gathering thread, as searching a folder can take long; the songs found are
    // added without being played at once.
    addPaths({folder}, false);
}

// The song heard, removed, plays on to its end (see PlayerController).
void PlayerWindow::removeSelected() {
    const QList<QTreeWidgetItem*> chosen = playlist_->selectedItems();
    if (chosen.isEmpty()) return;
    // The row is looked up again for each item because every removal moves the later rows up: once
    // row 2 is gone, the old row 5 is row 4. The item taken out belongs to this code and is
    // deleted here.
    for (QTreeWidgetItem* item : chosen) delete playlist_->takeItem(playlist_->row(item));
    lastEntry_ = -2;
    // Called once, after the last removal, and not for each song.
    listEdited();
}

void PlayerWindow::openPlaylist() {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open a playlist"), QString(), kListFilter);
    // openPlaylistFile asks before it replaces a list that was changed.
    if (!file.isEmpty()) openPlaylistFile(file);
}

void PlayerWindow::savePlaylist() {
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save the playlist"),
                                                QStringLiteral("playlist.m3u"), kListFilter);
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".m3u");
    // Only a successful save makes this list the unchanged one; after a failure openPlaylistFile
    // still asks before replacing it.
    if (writeM3u(file, playlist_->paths()))
        listAsOpened_ = playlist_->paths();
    else
        QMessageBox::warning(this, QStringLiteral("Quibrel Player"),
                             QStringLiteral("The playlist could not be written to %1.").arg(file));
}

void PlayerWindow::saveSession() const {
    QSettings settings;
    // Read once, so that the entry and the frame stored below come from the same moment.
    const PlayerView heard = view();
    settings.setValue(QStringLiteral("playlist"), toQStrings(playlist_->paths()));
    // With no song the entry is -1, which restoreSession clamps to 0: the next run then stands at
    // the start of the first song.
    settings.setValue(QStringLiteral("entry"), heard.hasSong ? heard.song.entry : -1);
    settings.setValue(QStringLiteral("frame"), static_cast<qlonglong>(heard.hasSong ? heard.frame : 0));
    settings.setValue(QStringLiteral("volume"), volume_->value());
    settings.setValue(QStringLiteral("muted"), controller_.muted());
    settings.setValue(QStringLiteral("notifications"), notifyAction_->isChecked());
    settings.setValue(QStringLiteral("shuffle"), shuffle_->isChecked());
    settings.setValue(QStringLiteral("repeat"), repeat_->isChecked());
    settings.setValue(QStringLiteral("engine"), static_cast<int>(session_.sound.engine));
    settings.setValue(QStringLiteral("loops"), session_.sound.loops);
    settings.setValue(QStringLiteral("forever"), session_.sound.forever);
    settings.setValue(QStringLiteral("fade"), session_.sound.fadeSeconds);
    // Stored by name, where the engine is stored by number; restoreSession reads it back with
    // parseSoundMachine.
    settings.setValue(QStringLiteral("machine"), QString::fromUtf8(soundMachineName(session_.sound.machine)));
    const PlayerSettings& s = controller_.settings();
    settings.setValue(QStringLiteral("waveform"), s.waveform);
    settings.setValue(QStringLiteral("volumeCurve"), s.volumeCurve);
    settings.setValue(QStringLiteral("drumWidth"), s.drumWidth);
    settings.setValue(QStringLiteral("voices"),
                      QList<QVariant>{s.voiceEnabled[0], s.voiceEnabled[1], s.voiceEnabled[2]});
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    // Kept beside the geometry so that restoreSession can tell whether the window comes back to
    // the same screen area.
    if (const QScreen* on = screenOn())
        settings.setValue(QStringLiteral("screenArea"), on->availableGeometry());
}

QScreen* PlayerWindow::screenOn() const {
    // The screen under the middle of the window counts. When the middle lies on no screen, the one
    // Qt assigns to the window is used, which may be null, so callers test the result.
    QScreen* on = QGuiApplication::screenAt(frameGeometry().center());
    return on != nullptr ? on : screen();
}

// A geometry saved on a larger screen, or on one no longer there, comes
// back wholly on the screen the window opens on.
void PlayerWindow::fitToScreen() {
    QScreen* on = screenOn();
    if (on == nullptr) return;
    const QRect frame = frameGeometry();
    const QRect fitted = fittedToScreen(frame, on->availableGeometry());
    if (fitted == frame) return;
    // resize takes the size without the frame, while the fitted rectangle includes it. A frame of
    // 816 by 638 around 800 by 600 gives margins of 16 by 38, so a fitted 1000 by 700 becomes a
    // resize to 984 by 662.
    const QSize margins = frame.size() - geometry().size();
    resize(fitted.size() - margins);
    move(fitted.topLeft());
}

// A window manager puts its frame around the window after it is shown: the
// window is fitted again, frame and all, when it moves into the frame.
void PlayerWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Set by restoreSession, and cleared at the first show, so later shows leave the window where
    // the user put it.
    if (!fitOnShow_) return;
    fitOnShow_ = false;
    fitToScreen();
    // Frame and content being equal means that no frame has been added yet; moveEvent then waits
    // for it.
    fitWhenFramed_ = frameGeometry() == geometry();
}

void PlayerWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (!fitWhenFramed_ || frameGeometry() == geometry()) return;
    // Cleared before the fitting, because the move made there brings another moveEvent, which
    // would fit the window again.
    fitWhenFramed_ = false;
    fitToScreen();
}

// The last session comes back paused where it was, so that starting the
// program never blares.
void PlayerWindow::restoreSession(bool withPlaylist) {
    QSettings settings;
    // Fitted only where the screen is not the one it was saved on: on that
    // one, a window the user left partly off its edge stays where it was.
    if (restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray()) && screenOn() != nullptr &&
        settings.value(QStringLiteral("screenArea")).toRect() != screenOn()->availableGeometry()) {
        // For a window not yet shown the frame's size may still be unknown, so the fitting below
        // is repeated in showEvent.
        fitOnShow_ = !isVisible();
        fitToScreen();
    }
    // Starts from the current settings, which serve as defaults where a key was never stored.
    PlayerSettings s = controller_.settings();
    // Stored values may be out of range: a waveform of 9 becomes 4, the last one.
    s.waveform = std::clamp(settings.value(QStringLiteral("waveform"), s.waveform).toInt(), 0, 4);
    s.volumeCurve = std::clamp(settings.value(QStringLiteral("volumeCurve"), s.volumeCurve).toInt(), 0, 2);
    // Anything other than 4 counts as 8, the only two widths the menu offers.
    s.drumWidth = settings.value(QStringLiteral("drumWidth"), 8).toInt() == 4 ? 4 : 8;
    const QList<QVariant> voices = settings.value(QStringLiteral("voices")).toList();
    // A missing or short list leaves the remaining voices as they are.
    for (int v = 0; v < 3 && v < voices.size(); ++v) s.voiceEnabled[v] = voices[v].toInt() != 0 ? 1 : 0;
    controller_.setSettings(s);
    // A session that chose an engine keeps it; a fresh one has the default.
    if (settings.contains(QStringLiteral("engine")))
        session_.sound.engine =
            settings.value(QStringLiteral("engine")).toInt() == static_cast<int>(SoundEngine::Hifi)
                ? SoundEngine::Hifi
                : SoundEngine::Classic;
    // A name that is not known falls back to the song's own machine.
    session_.sound.machine =
        parseSoundMachine(settings.value(QStringLiteral("machine")).toString().toStdString())
            .value_or(SoundMachine::Song);
    // The same 0 to 3 the loop menu offers. The count is restored even when forever is set.
    session_.sound.loops = std::clamp(settings.value(QStringLiteral("loops"), 0).toInt(), 0, 3);
    session_.sound.forever = settings.value(QStringLiteral("forever"), false).toBool();
    session_.sound.fadeSeconds =
        std::clamp(settings.value(QStringLiteral("fade"), 0.0).toDouble(), 0.0, 10.0);
    // Comes after both the controller's settings and the session's sound are in place, as it reads
    // the checks from the two.
    syncSettingActions();
    volume_->setValue(settings.value(QStringLiteral("volume"), 0).toInt());
    setMuted(settings.value(QStringLiteral("muted")).toBool());
    notifyAction_->setChecked(settings.value(QStringLiteral("notifications"), true).toBool());
    shuffle_->setChecked(settings.value(QStringLiteral("shuffle")).toBool());
    repeat_->setChecked(settings.value(QStringLiteral("repeat")).toBool());
    // Without the playlist the settings still come back, but the list and the song are left alone.
    if (!withPlaylist) return;
    playlist_->setPaths(toPaths(settings.value(QStringLiteral("playlist")).toStringList()));
    // The restored list counts as unchanged, so opening another playlist replaces it without a
    // question until it is edited.
    listAsOpened_ = playlist_->paths();
    // Also keeps the clamp below valid: with no songs its upper bound would be -1, less than its
    // lower bound of 0.
    if (playlist_->count() == 0) return;
    // An entry stored for a longer list falls on the last song: 7 in a list of 5 gives 4.
    const int entry =
        std::clamp(settings.value(QStringLiteral("entry"), 0).toInt(), 0, playlist_->count() - 1);
    reload(entry, settings.value(QStringLiteral("frame")).toLongLong(), true);
}
