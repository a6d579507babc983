// The engine: songs in playlist order into the heard stream, and the
// commands as cuts into it. Songs follow one another without a gap; a song
// that cannot be read is reported at the moment it would have started.
#include "player_engine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "song_clock.h"
#include "sound/playable_song.h"
#include "sound/song_length.h"

namespace {

std::shared_ptr<const SongInfo> songInfo(const SongRecord& song, int entry, int64_t place,
                                         const Playlist& playlist, const SongEnd& end,
                                         const SoundSettings& fadeSettings, int sampleRate,
                                         uint32_t listVersion, SongFade& fade) {
    auto info = std::make_shared<SongInfo>();
    info->entry = entry;
    info->listVersion = listVersion;
    info->place = place;
    info->positionInPass = playlist.positionInPass(place);
    info->path = playlist.path(entry);
    info->title = song.title;
    info->author = song.author;
    info->comment = song.comment;
    info->format = song.format;
    info->clockHz = song.clockHz;
    info->frameRate = song.frameRate;
    info->frameCount = song.frameCount;
    info->loopFrame = song.loopFrame;
    // A song without a loop part (no frames) has nothing to play forever.
    info->forever = end.forever && loopPartFrames(song) > 0;
    info->lengthSamples = playLengthSamples(song, info->forever ? 0 : end.loops, sampleRate);
    fade = songFade(info->lengthSamples, fadeSettings, static_cast<uint32_t>(sampleRate));
    // An SNDH song plays as long as its tags say (or the default), or forever.
    int64_t sndhSamples = 0;
    if (sndhRecordLength(song, fadeSettings, static_cast<uint32_t>(sampleRate), sndhSamples, fade)) {
        info->forever = end.forever;
        info->lengthSamples = sndhSamples;
        if (end.forever) fade = SongFade{};
    }
    return info;
}

PlayerEvent failureEvent(const Playlist& playlist, int64_t place, const SongReadResult& result,
                         uint32_t listVersion) {
    PlayerEvent event;
    event.kind = PlayerEventKind::SongFailed;
    event.song.entry = playlist.entryAt(place);
    event.song.listVersion = listVersion;
    event.song.place = place;
    event.song.positionInPass = playlist.positionInPass(place);
    event.song.path = playlist.path(event.song.entry);
    event.error = result.error;
    event.problem = std::string(songReadErrorText(result.error)) + ": " + result.detail;
    return event;
}

}  // namespace

PlayerEngine::PlayerEngine(Playlist playlist, const PlayerOptions& options)
    : playlist_(std::move(playlist)), options_(options), settings_(options.settings) {
    if (!options_.source) options_.source = makeClassicSource;
    fadeSettings_.fadeSeconds = options_.end.forever ? 0.0 : options_.end.fadeSeconds;
    const std::unique_ptr<SampleSource> probe = options_.source();
    sampleRate_ = probe->sampleRate();
    blockSamples_ = probe->blockSamples();
    leadFrames_ = probe->leadFramePeriods();
    channels_ = probe->channels();
    silentLevel_ = probe->silentLevel();
    block_.resize(static_cast<size_t>(blockSamples_) * static_cast<size_t>(channels_));
    scratch_.resize(block_.size());
}

// Reads the song at a place and starts it on a fresh source, or reports why not.
bool PlayerEngine::startSongAt(int64_t place, HeardStream& heard) {
    const int entry = playlist_.entryAt(place);
    auto session = std::make_shared<SongSession>();
    const SongReadResult result = readPlayableSong(playlist_.path(entry), session->record);
    if (result.error != SongReadError::Ok) {
        heard.addEvent(failureEvent(playlist_, place, result, listVersion_));
        return false;
    }
    session->info = songInfo(session->record, entry, place, playlist_, options_.end, fadeSettings_,
                             sampleRate_, listVersion_, session->fade);
    session->source = options_.source();
    std::string problem;
    if (!session->source->start(session->record, settings_, problem)) {
        // Read, but not for this engine: reported and skipped as a file that cannot be read.
        PlayerEvent event = failureEvent(playlist_, place,
                                         SongReadResult{SongReadError::UnsupportedFormat, ""}, listVersion_);
        event.problem = problem;
        heard.addEvent(std::move(event));
        return false;
    }
    session_ = std::move(session);
    elapsed_ = 0;
    place_ = place;
    ended_ = false;
    startBlock();
    PlayerEvent event;
    event.kind = PlayerEventKind::SongStarted;
    event.song = *session_->info;
    heard.addEvent(std::move(event));
    return true;
}

// The first song from place on that can be read, stepping by direction;
// a whole pass of failures ends the search, so that a looping list of
// broken files does not spin.
bool PlayerEngine::startFrom(int64_t place, int direction, HeardStream& heard) {
    for (int tried = 0; playlist_.contains(place) && tried < playlist_.size(); ++tried, place += direction) {
        if (startSongAt(place, heard)) return true;
    }
    place_ = std::max<int64_t>(place, 0);
    return false;
}

void PlayerEngine::endSong(HeardStream& heard) {
    PlayerEvent event;
    event.kind = PlayerEventKind::SongEnded;
    event.song = *session_->info;
    event.playedSamples = elapsed_;
    heard.addEvent(std::move(event));
    session_.reset();
    place_ += 1;
}

// Notes the source's state at the sample about to be written; the block's
// samples are rendered from it when the queue needs them.
void PlayerEngine::startBlock() {
    BlockRecord block;
    block.stream = written_;
    block.session = session_;
    block.elapsed = elapsed_;
    session_->source->saveState(block.state);
    blocks_.push_back(std::move(block));
    rendered_ = pushed_ = 0;
}

// One whole call of the source, as the render command makes them (past the
// song's end too: only its length is handed out).
void PlayerEngine::renderBlock() {
    if (blocks_.empty() || blocks_.back().stream != written_) startBlock();
    session_->source->render(block_.data(), blockSamples_, &blockLevels_, options_.pieceSamples);
    rendered_ = blockSamples_;
    pushed_ = 0;
}

void PlayerEngine::renderSilently(int64_t count) {
    if (count > 0) session_->source->render(scratch_.data(), static_cast<int>(count));
}

void PlayerEngine::pushPiece(HeardStream& heard) {
    if (pushed_ == rendered_) renderBlock();
    const int64_t left =
        session_->info->forever ? rendered_ - pushed_ : session_->info->lengthSamples - elapsed_;
    const int n = static_cast<int>(std::min<int64_t>({options_.pieceSamples, rendered_ - pushed_, left}));
    HeardMark mark;
    mark.song = session_->info;
    mark.elapsed = elapsed_;
    mark.levels = blockLevels_[static_cast<size_t>(pushed_ / options_.pieceSamples)];
    const int16_t* piece = block_.data() + static_cast<ptrdiff_t>(pushed_) * channels_;
    // The end's fade on a copy: the block is handed out again after a cut.
    const SongFade& fade = session_->fade;
    if (fade.fadeSamples > 0 && fade.total - (elapsed_ + n) < fade.fadeSamples) {
        std::copy_n(piece, static_cast<ptrdiff_t>(n) * channels_, scratch_.data());
        applyFade(fade, elapsed_, scratch_.data(), n, channels_);
        piece = scratch_.data();
    }
    heard.push(piece, n, std::move(mark));
    pushed_ += n;
    elapsed_ += n;
    written_ += n;
}

void PlayerEngine::fill(HeardStream& heard) {
    while (!ended_ && heard.depth() < options_.queueSamples) {
        if (!session_) {
            if (!startFrom(place_, +1, heard)) {
                ended_ = true;
                PlayerEvent event;
                event.kind = PlayerEventKind::PlaylistEnded;
                heard.addEvent(std::move(event));
            }
        } else if (!session_->info->forever && elapsed_ >= session_->info->lengthSamples) {
            endSong(heard);
        } else {
            pushPiece(heard);
        }
    }
}

void PlayerEngine::prune(int64_t consumed) {
    while (blocks_.size() >= 2 && blocks_[1].stream <= consumed) blocks_.pop_front();
}

// Brings the engine back to the state in which it was about to write
// sample `at`: the block that starts at or before it rendered again from
// its saved state, in one call as before, and handed out from `at` on. A
// block starting at the sample itself holds the state after what happened
// there (a song ended by a key, the next one started), so the events there
// stay; from an earlier block they happen again as the engine goes on, so
// they go.
void PlayerEngine::rewindTo(int64_t at, HeardStream& heard) {
    if (at >= written_) return;
    // The output never passes the block it is in, and the cut is at or
    // after the output: some block starts at or before it.
    while (blocks_.back().stream > at) blocks_.pop_back();
    const BlockRecord& block = blocks_.back();
    heard.dropEvents(at, block.stream < at);
    session_ = block.session;
    session_->source->restoreState(block.state);
    session_->source->render(block_.data(), blockSamples_, &blockLevels_, options_.pieceSamples);
    rendered_ = blockSamples_;
    pushed_ = static_cast<int>(at - block.stream);
    elapsed_ = block.elapsed + pushed_;
    place_ = session_->info->place;
    written_ = at;
    ended_ = false;
}

// The source brought to the sample about to be written, for a command that
// changes its state there: from the current block's saved state, the
// samples before it rendered in one call, unheard.
void PlayerEngine::sourceToCut() {
    const BlockRecord& block = blocks_.back();
    if (rendered_ == 0 && block.stream == written_) return;  // nothing rendered since the state was saved
    session_->source->restoreState(block.state);
    renderSilently(written_ - block.stream);
}

void PlayerEngine::handle(const EngineCommand& command, HeardStream& heard) {
    rewindTo(heard.cut(options_.spliceMarginSamples), heard);
    switch (command.kind) {
        case EngineCommandKind::SeekBy:
            if (session_) seek(static_cast<double>(elapsed_) / sampleRate_ + command.seconds);
            break;
        case EngineCommandKind::SeekTo:
            if (session_) seek(command.seconds);
            break;
        case EngineCommandKind::SeekFrame:
            if (session_) seekToFrame(std::max<int64_t>(command.frame, 0));
            break;
        case EngineCommandKind::Next:
            // Keys pressed faster than songs start each skip one.
            if (session_) {
                endSong(heard);
            } else if (!ended_) {
                place_ += 1;
            }
            break;
        case EngineCommandKind::Previous:
            previous(heard);
            break;
        case EngineCommandKind::PlayEntry:
            playEntry(command.entry, heard);
            break;
        case EngineCommandKind::ChangeSetting:
            changeSetting(command.setting, command.value);
            break;
        case EngineCommandKind::ReplacePlaylist:
            replacePlaylist(*command.change, heard);
            break;
    }
}

// Lands on the frame the target time falls in (counted from the frame
// heard, so that 5 s at 50 Hz is exactly 250 frames), applied at once; a
// target past the song's length ends it.
void PlayerEngine::seek(double targetSeconds) {
    const SongInfo& info = *session_->info;
    const int64_t heardFrame = runFrameAt(elapsed_, info.frameRate, sampleRate_, leadFrames_);
    const double currentSeconds = static_cast<double>(elapsed_) / sampleRate_;
    const int64_t step = std::llround((targetSeconds - currentSeconds) * info.frameRate);
    seekToFrame(std::max<int64_t>(heardFrame + step, 0));
}

// Applies a frame (counted over the loops) at once; past the song's
// length, the song ends (a song played forever has no end to pass).
void PlayerEngine::seekToFrame(int64_t frame) {
    const SongInfo& info = *session_->info;
    const int64_t start = runFrameStart(frame, info.frameRate, sampleRate_, leadFrames_);
    if (!info.forever && start >= info.lengthSamples) {
        elapsed_ = info.lengthSamples;
        rendered_ = pushed_ = 0;
        return;
    }
    sourceToCut();
    // An SNDH song has no frames to loop over: it runs on to the frame period.
    const bool runs = session_->record.format == SongFileFormat::Sndh;
    session_->source->seekFrame(runs ? static_cast<uint32_t>(frame) : fileFrameOf(session_->record, frame));
    elapsed_ = start;
    startBlock();
}

// The song before the one heard (the first song starts again); after the
// end of the list, its last song. Songs that cannot be read are passed
// over backwards; if none before can be read, the run goes on from here.
void PlayerEngine::previous(HeardStream& heard) {
    const int64_t here = place_;
    if (session_) endSong(heard);
    const int64_t target = std::max<int64_t>(here - 1, 0);
    if (startFrom(target, -1, heard)) return;
    ended_ = false;
    place_ = here;
}

void PlayerEngine::playEntry(int entry, HeardStream& heard) {
    if (entry < 0 || entry >= playlist_.size()) return;
    // After the end of a list played once, its last pass.
    const int64_t here = playlist_.contains(place_) ? place_ : std::max<int64_t>(place_ - 1, 0);
    const int64_t passStart = here / playlist_.size() * playlist_.size();
    for (int64_t place = passStart; place < passStart + playlist_.size(); ++place) {
        if (playlist_.entryAt(place) != entry) continue;
        if (session_) endSong(heard);
        ended_ = false;
        place_ = place;
        if (!startSongAt(place, heard)) place_ = place + 1;
        return;
    }
}

void PlayerEngine::changeSetting(PlayerSetting setting, int value) {
    setSettingValue(settings_, setting, value);
    if (!session_) return;
    sourceToCut();
    session_->source->applySetting(setting, value);
    startBlock();
}

namespace {

int mappedEntry(const PlaylistChange& change, int entry) {
    return entry >= 0 && entry < static_cast<int>(change.entryMap.size())
               ? change.entryMap[static_cast<size_t>(entry)]
               : -1;
}

// The place of entry in pass `pass` of the list, or -1.
int64_t placeInPass(const Playlist& playlist, int64_t pass, int entry) {
    const int64_t start = pass * playlist.size();
    for (int64_t place = start; place < start + playlist.size(); ++place)
        if (playlist.entryAt(place) == entry) return place;
    return -1;
}

}  // namespace

// The song heard goes on where it is, sample for sample; the songs after it
// follow in the new list's order, from its place there in the same pass.
// Between two songs, the run goes on after the one that ended. A song heard
// that is no longer in the list ends here, and the run goes on from its
// position in the pass. A run whose end is already within the cut's margin
// stays ended.
void PlayerEngine::replacePlaylist(const PlaylistChange& change, HeardStream& heard) {
    const int64_t oldSize = std::max(playlist_.size(), 1);
    const int64_t last = session_ ? place_ : place_ - 1;  // the song heard or just ended
    const int oldEntry = last >= 0 ? (session_ ? session_->info->entry : playlist_.entryAt(last)) : -1;
    const int64_t pass = std::max<int64_t>(last, 0) / oldSize;
    const int entry = mappedEntry(change, oldEntry);
    playlist_ = change.playlist;
    listVersion_ += 1;
    if (playlist_.size() == 0) {
        if (session_) endSong(heard);
        ended_ = true;
        return;
    }
    const int64_t place = entry >= 0 ? placeInPass(playlist_, pass, entry) : -1;
    if (place < 0) {
        if (session_) endSong(heard);
        const int64_t index = std::min<int64_t>(std::max<int64_t>(last, 0) % oldSize, playlist_.size());
        place_ = pass * playlist_.size() + index;
    } else if (session_) {
        auto info = std::make_shared<SongInfo>(*session_->info);
        info->entry = entry;
        info->place = place;
        info->positionInPass = playlist_.positionInPass(place);
        info->listVersion = listVersion_;
        session_->info = std::move(info);
        place_ = place;
    } else {
        place_ = place + 1;
    }
}
