// The main window of quibrel-player: what is heard (file, texts, format,
// position), the transport, volume, the three voices, the playlist and the
// live settings. Everything it plays goes through the player core.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export_plan.h"
#include "export_runner.h"
#include "frame_clock.h"
#include "player_session.h"
#include "playlist_view.h"
#include "voice_view.h"
#include "work_queue.h"

class QActionGroup;
class QAction;
class QProgressDialog;
class QScreen;

class PlayerWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit PlayerWindow(QWidget* parent = nullptr);
    ~PlayerWindow() override;

    // Songs from a command line, a drop or another launch: added to the
    // list (an SNDH song as its subtunes); with playNow, the first of them
    // starts.
    void addSongs(const std::vector<std::string>& paths, bool playNow);
    // Files and folders (searched for songs off the window's thread), then
    // added as by addSongs; in the order asked for.
    void addPaths(const QStringList& paths, bool playNow);
    // Folders are being searched or a list read.
    bool gathering() const;
    // Opens an M3U list (read off the window's thread), asking first when
    // it would replace a list that was edited.
    void openPlaylistFile(const QString& file);
    // The last session's settings, volume and geometry, and with
    // withPlaylist its list, song and position.
    void restoreSession(bool withPlaylist);
    void saveSession() const;
    // The window moved and shrunk, where needed, to lie wholly on the free
    // area of the screen it is on.
    void fitToScreen();
    // The screen the window's middle is on (or Qt's idea of its screen).
    QScreen* screenOn() const;

    // Transport, for the buttons, keys and remotes: each goes to the
    // controller, which holds the rules.
    void playPause();
    void play();
    void pause();
    void stop();
    void next();
    void previous();
    void seekToFrame(int64_t frame);
    void seekBy(double seconds);
    void setVolumeDb(int decibels);
    void setMuted(bool muted);
    void toggleVoice(int voice);
    void setShuffle(bool on);
    void setRepeat(bool on);
    // Whether a song that starts while the window is not active is
    // announced by a desktop notification (Settings menu, kept).
    bool notifySongs() const;
    // Shown, restored from minimised, raised and activated (a remote's
    // Raise, another launch's songs).
    void bringToFront();

    // Exports: the song heard (else the one selected) or the songs
    // selected, through the Export dialog.
    std::vector<std::string> songToExport() const;
    std::vector<std::string> selectedSongs() const;
    void exportSongs(const std::vector<std::string>& songs);
    // Writes songs to target (a file for one song, a folder for several)
    // after asking before replacing files; false when nothing started. run
    // stands in for the export job in tests.
    bool startExport(const std::vector<std::string>& songs, const std::string& target,
                     const ExportFormatChoice& format, ExportRunner::RunJob run = runExportJob);
    const ExportRunner* exportRunner() const { return export_.get(); }
    QProgressDialog* exportProgress() const { return exportProgress_; }

    // What is heard, for remotes.
    PlayerView view() const;
    PlayStatus status() const { return controller_.status(); }
    bool stopped() const { return status() == PlayStatus::Stopped; }
    PlayerController& controller() { return controller_; }
    const PlayerController& controller() const { return controller_; }
    PlayerSession& session() { return session_; }
    PlaylistView& playlist() { return *playlist_; }
    // The voices' views and the clock they are redrawn on, for a run that
    // measures its frames.
    const std::array<VoiceView*, 3>& voiceViews() const { return voices_; }
    const FrameClock& voiceClock() const { return voiceClock_; }

Q_SIGNALS:
    // The song heard or the play state changed (for remotes).
    void songChanged();
    void stateChanged();
    void seeked(int64_t microseconds);
    // Shuffle or Repeat was turned on or off.
    void modesChanged();
    // A song started (for a desktop notification).
    void songStarted(const SongInfo& song);
    // An export finished, was cancelled or failed (its words in the status bar).
    void exportEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The player's keys, wherever the focus is (see player_window_keys.cpp).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A restored geometry is fitted again once its frame is known.
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // Files dropped anywhere else on the window go to the playlist too.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildWidgets();
    QWidget* buildNowPlaying();
    QWidget* buildTransport();
    QWidget* buildVoices();
    QWidget* buildPlaylistPane();
    QWidget* buildSoundBar();
    void buildMenus();
    void buildSettingsMenu(QMenu* menu);
    // A menu choice's words and value.
    using Choice = std::pair<QString, int>;
    QActionGroup* addChoiceMenu(QMenu* menu, const QString& title, const std::vector<Choice>& choices,
                                const std::function<void(int)>& chosen);
    void addRadioGroup(QMenu* menu, const QString& title, const QStringList& names, PlayerSetting setting);

    void reload(int entry, int64_t frame, bool paused);
    std::vector<ListSong> rows() const;
    int selectedRow() const;
    void listEdited();
    bool playerKey(const QWidget* focus, QKeyEvent* key);
    void showKeys();
    void pace();
    // A command was given: the state is looked at often for a moment.
    void commanded();
    void startSound();
    void refreshState();
    void refreshVoices();
    void takeEvents();
    void showPlaying(bool playing);
    void showSong(const PlayerView& view);
    void showPosition(const PlayerView& view);
    void seekBarReleased();
    // A value label's text, also told to screen readers (its name says what
    // the value is, its description the value).
    static void showValue(QLabel* label, const QString& text);
    void changeSetting(PlayerSetting setting, int value);
    void setVolume(int decibels);
    void setEngine(SoundEngine engine);
    void setMachine(SoundMachine machine);
    void changeSound(const SoundSettings& sound);
    void syncSettingActions();
    void buildSongEndMenu(QMenu* menu);
    void changeSongEnd(const SoundSettings& sound);
    void showModes();

    void openFiles();
    void addFolder();
    void removeSelected();
    void openPlaylist();
    void savePlaylist();
    PlaylistOptions order() const;

    bool mayReplace(const std::vector<std::string>& outputs);
    void followExport();
    void exportFinished();
    void showExportFailures(const QString& text);

    PlayerSession session_;
    PlayerController controller_{session_};
    int lastEntry_ = -1;
    bool songHeard_ = false;
    PlayStatus lastStatus_ = PlayStatus::Stopped;

    QLabel* fileLabel_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* authorLabel_ = nullptr;
    QLabel* commentLabel_ = nullptr;
    QLabel* formatLabel_ = nullptr;
    QLabel* positionLabel_ = nullptr;
    QLabel* lengthLabel_ = nullptr;
    QSlider* seekBar_ = nullptr;
    QPushButton* playButton_ = nullptr;
    QSlider* volume_ = nullptr;
    QPushButton* mute_ = nullptr;
    QLabel* volumeLabel_ = nullptr;
    std::array<VoiceView*, 3> voices_{};
    PlaylistView* playlist_ = nullptr;
    QPushButton* shuffle_ = nullptr;
    QPushButton* repeat_ = nullptr;
    QLabel* modes_ = nullptr;
    // Repeat, in the status bar
    QWidget* soundBar_ = nullptr;
    QLabel* soundReason_ = nullptr;
    std::vector<std::pair<PlayerSetting, QActionGroup*>> settingGroups_;
    std::array<QAction*, 3> voiceActions_{};
    QActionGroup* engineGroup_ = nullptr;
    QActionGroup* machineGroup_ = nullptr;  // the hi-fi engine's machine; data: SoundMachine
    QAction* notifyAction_ = nullptr;
    static constexpr int kLoopForever = -1;
    QActionGroup* loopGroup_ = nullptr;  // Playback > Song loops; data: the loops, or kLoopForever
    QActionGroup* fadeGroup_ = nullptr;  // Playback > Fade out; data: seconds

    QTimer stateTimer_;
    QElapsedTimer lastCommand_;
    FrameClock voiceClock_;
    std::unique_ptr<ExportRunner> export_;
    QProgressDialog* exportProgress_ = nullptr;
    QTimer exportTimer_;
    WorkQueue* gather_ = nullptr;            // folder searches and lists, off the window's thread
    std::vector<std::string> listAsOpened_;  // the list as last opened or saved, to tell an edit
    bool fitOnShow_ = false;                 // a geometry was restored: fit it, frame and all, when shown
    bool fitWhenFramed_ = false;             // shown without a frame yet: fit again once it has one
};
