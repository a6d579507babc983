// What the player core and its fronts say to one another: the options a
// run starts with, the song being played, the picture of what is heard now,
// and the events of a run (a song started, ended or could not be read).
#pragma once

#include <cstdint>
#include <string>

#include "formats/read_song.h"
#include "formats/song_record.h"
#include "player/song_end.h"
#include "sound/sample_source.h"
#include "playback/song_player.h"

struct PlayerOptions {
    PlayerSettings settings;        // the emulation settings the run starts with
    SongEnd end;                    // how each song ends: once, looped, or forever
    double gainDb = 0.0;            // kMinGainDb to kMaxGainDb
    int queueSamples = 3072;        // rendered ahead of the output: about 140 ms
    int spliceMarginSamples = 512;  // a change starts this far past what the output has taken
    int pieceSamples = 512;         // handed to the queue at a time (the meters' resolution)
    SourceFactory source;           // the classic engine when empty
};

inline constexpr double kMinGainDb = -36.0;
inline constexpr double kMaxGainDb = 6.0;

// One setting of a settings record, read or written by its name.
int settingValue(const PlayerSettings& settings, PlayerSetting setting);
void setSettingValue(PlayerSettings& settings, PlayerSetting setting, int value);

// A song of the playlist as it plays.
struct SongInfo {
    int entry = -1;            // index into the playlist's paths
    uint32_t listVersion = 0;  // the list edits made before entry was counted
    int64_t place = 0;         // place in the run (passes counted on)
    int positionInPass = 0;
    std::string path;
    std::string title;   // texts as the file has them: show them through
    std::string author;  // formats/song_text.h
    std::string comment;
    SongFileFormat format = SongFileFormat::Ym3;
    uint32_t clockHz = 0;
    uint32_t frameRate = 0;
    uint32_t frameCount = 0;
    uint32_t loopFrame = 0;
    int64_t lengthSamples = 0;  // the song once, then its loop part `loops` times; forever: once
    bool forever = false;       // plays its loop part until a command moves on
};

enum class PlayState { Playing, Paused, Ended };

// What is heard now: the sample the output takes next and what stands behind it.
struct PlayerView {
    PlayState state = PlayState::Playing;
    bool hasSong = false;  // a song is heard (not before the first, not after the end)
    SongInfo song;
    int playlistSize = 0;
    // Into the song, and its frame sounding (over its loops; 0 before the
    // first). A song played forever shows its place in the song: within
    // one pass, back in its loop part after each pass's end.
    int64_t elapsedSamples = 0;
    int64_t frame = 0;
    int sampleRate = 0;
    PlayerSettings settings;  // as last asked for
    double gainDb = 0.0;
    VoiceLevels levels;
    uint64_t underruns = 0;  // times the output found nothing rendered
};

enum class PlayerEventKind { SongStarted, SongEnded, SongFailed, PlaylistEnded };

// Events are handed out when the sample they stand at is heard.
struct PlayerEvent {
    PlayerEventKind kind = PlayerEventKind::SongStarted;
    SongInfo song;                            // the song (for a failure: entry, place, path)
    int64_t playedSamples = 0;                // SongEnded: how far it played
    SongReadError error = SongReadError::Ok;  // SongFailed: the kind of failure
    std::string problem;                      // SongFailed: what exactly is wrong
    int64_t stamp = 0;                        // the stream sample it stands at
};
