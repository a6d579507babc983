// The player's behaviour for a front with an editable list: the rows the
// user sees, shuffle and repeat, the transport, volume, mute and settings,
// and the rules a player lives by: Play after the end of the list starts
// it again (from the row chosen, else the top); a shuffled pass plays every
// song once, also when shuffle is turned on or the list is edited during
// it; an edit never interrupts the song heard, and the song heard taken out
// of the list plays on to its end, then the song that followed it. Buttons,
// keys, menus and remotes all call this, so they cannot disagree. No widget
// code; one thread (the front's) calls it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "player/player_core.h"
#include "player/playlist.h"

// A row of the list: a lasting id (an edit says where each song went by
// it) and the song's path.
struct ListSong {
    uint64_t id = 0;
    std::string path;
};

enum class PlayStatus { Stopped, Paused, Playing };

// Makes the cores a controller plays through: a front starts them on its
// sound device and engine, a test on a capture it drives by hand.
class CoreHost {
public:
    virtual ~CoreHost() = default;
    // A new core over playlist in place of the old one (none for an empty
    // list), starting with the settings and gain given; prepare is given
    // the core before its sound starts (the song and frame it starts at).
    virtual void load(Playlist playlist, const PlayerSettings& settings, double gainDb,
                      const std::function<void(PlayerCore&)>& prepare) = 0;
    virtual PlayerCore* core() = 0;
    virtual const PlayerCore* core() const = 0;
};

class PlayerController {
public:
    // seed: the shuffle's (0: one from the system).
    explicit PlayerController(CoreHost& host, uint64_t seed = 0);

    // The list as the user sees it. An edit hands the new rows over whole;
    // the song heard goes on without a break.
    const std::vector<ListSong>& songs() const { return rows_; }
    void setSongs(std::vector<ListSong> songs);
    // Songs added (rows from firstNew on are new): with playNow, or when
    // nothing was loaded, the first of them that can be played starts; those
    // before it that cannot are reported as failures (SongFailed events).
    void songsAdded(std::vector<ListSong> songs, int firstNew, bool playNow);
    void setShuffle(bool on);
    void setRepeat(bool on);
    bool shuffle() const { return shuffle_; }
    bool repeat() const { return repeat_; }

    // Transport. selectedRow: the row chosen in the list (-1 none), where
    // Play starts when nothing is heard.
    void playRow(int row, int64_t frame = 0, bool paused = false);
    void play(int selectedRow = -1);
    void pause();
    void playPause(int selectedRow = -1);
    // The song heard back to its start, held.
    void stop();
    void next();
    void previous();
    // From the frame heard, in whole frames; saturates: a seek past the
    // song's end goes on to the next song.
    void seekBy(double seconds);
    void seekToFrame(int64_t frame);
    // A new core going on with the song heard from its frame (another
    // engine chosen by the front).
    void restart();

    // Sound.
    void setVolumeDb(double decibels);  // clamped to kMinGainDb..kMaxGainDb; non-finite refused
    double volumeDb() const { return gainDb_; }
    void setMuted(bool muted);
    bool muted() const { return muted_; }
    void changeSetting(PlayerSetting setting, int value);
    // The settings a core starts with, before there is one (a session).
    void setSettings(const PlayerSettings& settings) { settings_ = settings; }
    const PlayerSettings& settings() const { return settings_; }

    // What is heard: song.entry is the row (-1 for a song taken out of the
    // list that plays on).
    PlayerView view() const;
    PlayStatus status() const;
    // The events heard since the last call, entries as rows.
    std::vector<PlayerEvent> takeEvents();

private:
    PlayerCore* core() { return host_.core(); }
    const PlayerCore* core() const { return host_.core(); }
    PlaylistOptions order() const;
    std::vector<uint64_t> rowIds() const;
    void drainEvents();
    // Hands the rows (and the song kept playing, if any) to the core in
    // place; freshPass starts a new shuffled pass at the song heard.
    void handToCore(bool freshPass);
    int rowOf(int coreEntry) const;

    CoreHost& host_;
    std::vector<ListSong> rows_;
    bool shuffle_ = false;
    bool repeat_ = false;
    bool stopped_ = false;
    double gainDb_ = 0.0;
    bool muted_ = false;
    PlayerSettings settings_;
    uint64_t seed_ = 0;
    std::mt19937_64 random_;

    // What the core was last given: its entries by id (the kept song last)
    // and its play order, asked on this thread.
    std::vector<uint64_t> coreIds_;
    Playlist coreList_{{}, {}};
    // The song heard that was taken out of the list, until the next starts.
    std::optional<ListSong> kept_;
    size_t keptFrom_ = 0;  // the first pending event after the song was kept
    std::vector<PlayerEvent> pending_;
};
