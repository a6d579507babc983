// The window's hold on the player core: the core over the playlist the
// window shows, SDL's sound output and the engine thread. The core's
// playlist is fixed, so an edited list (added, moved, removed, shuffled)
// starts a new core that goes on with the song heard, from its frame. No
// playback of its own: every sound comes from the core.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "player/player_core.h"
#include "player/player_runner.h"
#include "player/sound_output.h"
#include "sound/sound_settings.h"

class PlayerSession {
public:
    PlayerSession() = default;
    ~PlayerSession();
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    // A new core over paths, starting at entry (from frame, paused or not);
    // entry -1 plays from the first song. An empty list has no core.
    void load(const std::vector<std::string>& paths, const PlaylistOptions& order, int entry, int64_t frame,
              bool paused);
    // Opens the sound output when it is not open; false with the reason.
    bool startSound(std::string& error);
    bool soundRunning() const { return runner_ != nullptr; }
    // Why the output stopped by itself (a device lost), or empty.
    std::string soundLost() const;

    PlayerCore* core() { return core_.get(); }
    const PlayerCore* core() const { return core_.get(); }

    // What a new core starts with: kept here so that it outlives the core.
    PlayerSettings settings;
    double gainDb = 0.0;
    SoundSettings sound;  // the engine and how it sounds
    // The voice views' frames a second: the voices heard move on at least
    // as often (see viewSamples).
    double viewsPerSecond = 60.0;

private:
    void close();
    PlayerOptions options() const;
    int viewSamples(int sampleRate) const;

    std::unique_ptr<PlayerCore> core_;
    std::unique_ptr<SoundOutput> output_;
    std::unique_ptr<PlayerRunner> runner_;
};
