// The engine behind the player core: it walks the playlist, loads each song
// into a fresh sample source, renders a block of the source's call size at
// a time (a saved state at each block's start) and hands it to the heard
// stream a piece at a time, as the queue empties, and carries out the
// transport and setting commands. A command cuts the stream just past what
// the output has taken, brings the source back to that sample from the
// saved state of its block, and goes on from there: nothing heard is
// replayed and nothing is skipped.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "heard_stream.h"
#include "player/playlist.h"
#include "player/player_types.h"
#include "sound/song_length.h"
#include "sound/sound_settings.h"

enum class EngineCommandKind {
    SeekBy,
    SeekTo,
    SeekFrame,
    Next,
    Previous,
    PlayEntry,
    ChangeSetting,
    ReplacePlaylist
};

// A new playlist, and where each entry of the old one is in it (-1: gone).
struct PlaylistChange {
    Playlist playlist;
    std::vector<int> entryMap;
};

struct EngineCommand {
    EngineCommandKind kind = EngineCommandKind::Next;
    double seconds = 0.0;  // SeekBy, SeekTo
    int entry = 0;         // PlayEntry
    int64_t frame = 0;     // SeekFrame
    PlayerSetting setting = PlayerSetting::Waveform;
    int value = 0;
    std::shared_ptr<const PlaylistChange> change = nullptr;  // ReplacePlaylist
};

// One song as it plays: its record, its source, what a front shows of it.
struct SongSession {
    std::shared_ptr<const SongInfo> info;
    SongRecord record;  // before the source, which plays it in place
    SongFade fade;      // the end's fade-out, over the song's length
    std::unique_ptr<SampleSource> source;
};

// The source's state at the start of a block.
struct BlockRecord {
    int64_t stream = 0;
    std::shared_ptr<SongSession> session;
    int64_t elapsed = 0;
    SourceState state;
};

class PlayerEngine {
public:
    PlayerEngine(Playlist playlist, const PlayerOptions& options);

    void handle(const EngineCommand& command, HeardStream& heard);
    // Renders until the stream holds the queue's worth, or the run ends.
    void fill(HeardStream& heard);
    // Forgets the blocks the output has passed (keeping the one it is in).
    void prune(int64_t consumed);
    bool ended() const { return ended_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    int16_t silentLevel() const { return silentLevel_; }
    int leadFrames() const { return leadFrames_; }

private:
    void rewindTo(int64_t at, HeardStream& heard);
    bool startFrom(int64_t place, int direction, HeardStream& heard);
    bool startSongAt(int64_t place, HeardStream& heard);
    void endSong(HeardStream& heard);
    void startBlock();
    void renderBlock();
    void renderSilently(int64_t count);
    void sourceToCut();
    void pushPiece(HeardStream& heard);
    void seek(double targetSeconds);
    void seekToFrame(int64_t frame);
    void previous(HeardStream& heard);
    void playEntry(int entry, HeardStream& heard);
    void changeSetting(PlayerSetting setting, int value);
    void replacePlaylist(const PlaylistChange& change, HeardStream& heard);

    Playlist playlist_;
    uint32_t listVersion_ = 0;  // edits of the list carried out
    PlayerOptions options_;
    PlayerSettings settings_;
    SoundSettings fadeSettings_;  // the fade asked for, as the exports take it
    int sampleRate_ = 0;
    int blockSamples_ = 0;  // frames a call of the source renders
    int channels_ = 1;
    int16_t silentLevel_ = 0;  // samples a frame
    int leadFrames_ = 1;       // frame periods before a song's frame 0

    // Where the engine stands: the song, how far into it, the place in the
    // run, the stream written so far (elapsed and written count what has
    // gone to the heard stream, not what the source has rendered).
    std::shared_ptr<SongSession> session_;
    int64_t elapsed_ = 0;
    int64_t place_ = 0;
    int64_t written_ = 0;
    bool ended_ = false;

    // The block being handed out: its samples, the voices' levels a piece
    // at a time, how many frames are rendered and how many handed out
    // (every count here is of frames; a frame is the unit of a cut).
    std::vector<int16_t> block_;
    std::vector<VoiceLevels> blockLevels_;
    int rendered_ = 0;
    int pushed_ = 0;

    std::deque<BlockRecord> blocks_;
    std::vector<int16_t> scratch_;
};
