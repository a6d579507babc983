// What the player tests share: songs by path, the reference a song renders
// to (the song player in 8192-sample calls, as `quibrel-cli render` does),
// and a core driven by hand: the engine serviced and the capture pulled in
// turns, the way the engine thread and the device's thread take turns.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "formats/read_song.h"
#include "player/player_core.h"
#include "player/sound_output.h"
#include "playback/song_player.h"

inline const std::string kDemoYm3 = QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym";
inline const std::string kDemoYm2 = QUIBREL_SOURCE_DIR "/songs/demo-ym2.ym";
inline const std::string kFormats = QUIBREL_TEST_DATA "/formats/";

inline SongRecord songAt(const std::string& path) {
    SongRecord song;
    readSongFile(path.c_str(), song);
    return song;
}

// A song rendered as the render command renders it, grown on request; a
// setting applied or a frame sought at the sample reached so far.
struct Reference {
    SongRecord song;
    SongPlayer player;
    std::vector<int16_t> samples;

    Reference(const std::string& path, const PlayerSettings& settings = {}) : song(songAt(path)) {
        startSong(player, song, settings, 16);
    }
    Reference(const Reference&) = delete;

    void renderTo(int64_t count) {
        while (static_cast<int64_t>(samples.size()) < count) {
            const int n =
                static_cast<int>(std::min<int64_t>(8192, count - static_cast<int64_t>(samples.size())));
            const size_t at = samples.size();
            samples.resize(at + static_cast<size_t>(n));
            renderSamples(player, reinterpret_cast<uint8_t*>(samples.data() + at), n);
        }
    }
};

// Services the core and pulls `chunk` samples at a time until `count` more
// samples are captured.
inline void drive(PlayerCore& core, CaptureOutput& output, int64_t count, int chunk = 512) {
    for (int64_t done = 0; done < count;) {
        core.service();
        const int n = static_cast<int>(std::min<int64_t>(chunk, count - done));
        output.pullNow(n);
        done += n;
    }
}

// A core on a capture that has pulled nothing yet.
struct DrivenCore {
    PlayerCore core;
    CaptureOutput output;

    DrivenCore(std::vector<std::string> paths, const PlayerOptions& options = {},
               const PlaylistOptions& order = {})
        : core(Playlist(std::move(paths), order), options) {
        std::string error;
        output.start(core.sampleRate(), core, error);
    }

    void play(int64_t count, int chunk = 512) { drive(core, output, count, chunk); }
    const std::vector<int16_t>& heard() const { return output.captured; }
};

inline std::vector<int16_t> slice(const std::vector<int16_t>& samples, int64_t from, int64_t to) {
    return {samples.begin() + from, samples.begin() + to};
}
