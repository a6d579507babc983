// The player core: a playlist played through a sample source, song after
// song without a gap, with pause, seek, next and previous, emulation
// settings changed live from the sample being heard, and gain. It knows
// nothing of terminals or windows. Fronts call it from any thread: they
// send commands and read what is heard (the song, position, voice levels,
// recent samples, events). A sound output pulls the samples on its thread.
// One engine thread (PlayerRunner's, or a test by hand) calls service(),
// which carries out the commands and renders a little ahead.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "player/player_types.h"
#include "player/playlist.h"
#include "player/sound_output.h"

class HeardStream;
class PlayerEngine;
struct EngineCommand;

class PlayerCore final : public SampleFeed {
public:
    PlayerCore(Playlist playlist, const PlayerOptions& options);
    ~PlayerCore() override;
    PlayerCore(const PlayerCore&) = delete;
    PlayerCore& operator=(const PlayerCore&) = delete;

    // Commands, from any thread. Pause and gain act on the next sample the
    // output takes (pause also wakes the engine, which sleeps while paused);
    // the others from just past it (options' splice margin).
    void setPaused(bool paused);
    void togglePause();
    void seekBy(double seconds);
    void seekTo(double seconds);
    // To the start of a frame of the song heard (counted over its repeats,
    // 0 its first), exactly: what a seek bar or a remote asks for.
    void seekToFrame(int64_t frame);
    void next();
    void previous();
    void playEntry(int entry);
    void changeSetting(PlayerSetting setting, int value);
    void setGain(double decibels);  // clamped to kMinGainDb..kMaxGainDb
    void setMuted(bool muted);      // silence, the gain kept
    // An edited list (songs added, moved or removed, another order or
    // repeat mode): entryMap says where each entry of the list before is in
    // it (-1: removed). The song heard goes on without a break and the songs
    // after it follow the new list; the view and the events count entries
    // in the new list from now on. A front that edits its list calls this
    // and playlist() from one thread.
    void replacePlaylist(Playlist playlist, std::vector<int> entryMap);

    // What is heard, from any thread.
    PlayerView view() const;
    // The events whose sample has been heard, oldest first.
    std::vector<PlayerEvent> takeEvents();
    // The last count frames heard, as one channel (for an oscilloscope);
    // returns how many.
    int recentSamples(int16_t* out, int count) const;
    // The voices' levels and waves of the piece being heard, for meters and
    // oscilloscopes redrawn at the screen's rate: read without a lock, so
    // that a front never holds up the sound. False when nothing is heard
    // yet (or, rarely, every try met the output writing).
    bool voicesHeard(VoiceLevels& out) const;
    // The run has ended and the output has taken all of it.
    bool finished() const;
    int sampleRate() const;
    // Samples a frame: the source's (1, or 2 for a stereo engine).
    int channels() const override;
    // The list as last given.
    const Playlist& playlist() const { return playlist_; }

    // The output's side.
    void pull(int16_t* out, int count) override;
    void pullRendered(int16_t* out, int count) override;

    // The engine's side, on one thread.
    // Whether an engine thread runs (pullRendered waits only while one does).
    void setRendering(bool rendering);
    void service();
    // Waits until a command comes, wake() is called, or most has passed.
    void waitForWork(std::chrono::milliseconds most);
    void wake();
    // Whether the output has nothing to take until a front acts (paused,
    // or the run heard to its end), with how many samples it has pulled
    // since it last took one of the run: meanwhile the engine has nothing
    // to render and the device may rest.
    bool idle(int64_t& heldSamples) const;

private:
    void post(const EngineCommand& command);
    // An entry counted in the list of `version` as the list now counts it.
    int currentEntry(int entry, uint32_t version) const;

    Playlist playlist_;
    std::unique_ptr<HeardStream> heard_;
    std::unique_ptr<PlayerEngine> engine_;

    mutable std::mutex commandMutex_;
    std::condition_variable commandArrived_;
    std::vector<EngineCommand> commands_;
    bool woken_ = false;
    PlayerSettings settings_;  // as last asked for
    double gainDb_ = 0.0;
    bool muted_ = false;
    // The lists given so far: each edit's entry map, and the size now.
    std::vector<std::vector<int>> entryMaps_;
    int playlistSize_ = 0;
};
