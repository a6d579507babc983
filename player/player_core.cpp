// The core's facade: commands queued for the engine thread, pause and gain
// straight to the heard stream, and the view assembled from the mark in
// force at the output's position.
#include "player/player_core.h"

#include <algorithm>
#include <cmath>

#include "heard_stream.h"
#include "player_engine.h"
#include "song_clock.h"

namespace {

// The ring holds the queue, the piece being added and a block's worth of
// slack, so that pushing never overwrites what the output has not taken.
int ringCapacity(const PlayerOptions& options) {
    return options.queueSamples + options.pieceSamples + 16384;
}

// A song played forever has no length to show its place in: it shows its
// place in the song, one pass long, going back to its loop part after each
// pass, as a seek bar over the song would show it.
void showInSong(PlayerView& view, int lead) {
    const SongInfo& song = view.song;
    const int64_t inSong = frameInSong(view.frame, song.frameCount, song.loopFrame);
    if (inSong != view.frame)
        view.elapsedSamples -= runFrameStart(view.frame, song.frameRate, view.sampleRate, lead) -
                               runFrameStart(inSong, song.frameRate, view.sampleRate, lead);
    view.elapsedSamples = std::min(view.elapsedSamples, song.lengthSamples);
    view.frame = inSong;
}

}  // namespace

PlayerCore::PlayerCore(Playlist playlist, const PlayerOptions& options)
    : playlist_(std::move(playlist)),
      engine_(std::make_unique<PlayerEngine>(playlist_, options)),
      settings_(options.settings),
      playlistSize_(playlist_.size()) {
    // The ring holds frames of the source's channels.
    heard_ =
        std::make_unique<HeardStream>(ringCapacity(options), engine_->channels(), engine_->silentLevel());
    setGain(options.gainDb);
}

PlayerCore::~PlayerCore() = default;

void PlayerCore::setPaused(bool paused) {
    heard_->setPaused(paused);
    wake();
}

void PlayerCore::togglePause() {
    heard_->togglePaused();
    wake();
}

void PlayerCore::post(const EngineCommand& command) {
    {
        std::lock_guard lock(commandMutex_);
        commands_.push_back(command);
    }
    commandArrived_.notify_one();
}

// Saturated: a seek of any length lands in the song or past its end (the
// next song), never wraps; a non-finite one is no seek.
void PlayerCore::seekBy(double seconds) {
    constexpr double kLongest = 1.0e7;  // past any song's length
    if (std::isnan(seconds)) return;
    seconds = std::clamp(seconds, -kLongest, kLongest);
    post({.kind = EngineCommandKind::SeekBy, .seconds = seconds});
}

void PlayerCore::seekTo(double seconds) {
    if (std::isnan(seconds)) return;
    seconds = std::clamp(seconds, 0.0, 1.0e7);
    post({.kind = EngineCommandKind::SeekTo, .seconds = seconds});
}

void PlayerCore::seekToFrame(int64_t frame) {
    constexpr int64_t kLastFrame = int64_t{1} << 36;  // past any song, and no overflow in samples
    post({.kind = EngineCommandKind::SeekFrame, .frame = std::clamp<int64_t>(frame, 0, kLastFrame)});
}

void PlayerCore::next() {
    post({.kind = EngineCommandKind::Next});
}

void PlayerCore::previous() {
    post({.kind = EngineCommandKind::Previous});
}

void PlayerCore::playEntry(int entry) {
    post({.kind = EngineCommandKind::PlayEntry, .entry = entry});
}

// The view shows the new value at once, so that a front stepping through
// values (the next waveform) steps from it even before it is heard.
void PlayerCore::changeSetting(PlayerSetting setting, int value) {
    {
        std::lock_guard lock(commandMutex_);
        setSettingValue(settings_, setting, value);
    }
    post({.kind = EngineCommandKind::ChangeSetting, .setting = setting, .value = value});
}

void PlayerCore::setGain(double decibels) {
    if (std::isnan(decibels)) return;
    const double clamped = std::clamp(decibels, kMinGainDb, kMaxGainDb);
    bool muted = false;
    {
        std::lock_guard lock(commandMutex_);
        gainDb_ = clamped;
        muted = muted_;
    }
    if (!muted) heard_->setGain(clamped);
}

void PlayerCore::setMuted(bool muted) {
    double decibels = 0.0;
    {
        std::lock_guard lock(commandMutex_);
        muted_ = muted;
        decibels = gainDb_;
    }
    heard_->setGain(muted ? -HUGE_VAL : decibels);
}

void PlayerCore::replacePlaylist(Playlist playlist, std::vector<int> entryMap) {
    auto change = std::make_shared<PlaylistChange>(PlaylistChange{playlist, std::move(entryMap)});
    {
        std::lock_guard lock(commandMutex_);
        entryMaps_.push_back(change->entryMap);
        playlistSize_ = playlist.size();
    }
    playlist_ = std::move(playlist);
    post({.kind = EngineCommandKind::ReplacePlaylist, .change = std::move(change)});
}

// Takes the entry through the edits made since it was counted.
int PlayerCore::currentEntry(int entry, uint32_t version) const {
    std::lock_guard lock(commandMutex_);
    for (size_t edit = version; edit < entryMaps_.size() && entry >= 0; ++edit) {
        const std::vector<int>& map = entryMaps_[edit];
        entry = entry < static_cast<int>(map.size()) ? map[static_cast<size_t>(entry)] : -1;
    }
    return entry;
}

PlayerView PlayerCore::view() const {
    PlayerView view;
    {
        std::lock_guard lock(commandMutex_);
        view.settings = settings_;
        view.gainDb = gainDb_;
        view.playlistSize = playlistSize_;
    }
    const HeardPoint point = heard_->point();
    view.sampleRate = engine_->sampleRate();
    view.underruns = point.underruns;
    const bool drained = point.ended && point.consumed == point.written;
    view.state = point.paused ? PlayState::Paused : drained ? PlayState::Ended : PlayState::Playing;
    if (point.hasMark && !drained) {
        view.hasSong = true;
        view.song = *point.mark.song;
        view.song.entry = currentEntry(view.song.entry, view.song.listVersion);
        view.elapsedSamples = point.mark.elapsed + (point.consumed - point.mark.stream);
        view.levels = point.mark.levels;
        view.frame = std::max<int64_t>(
            runFrameAt(view.elapsedSamples, view.song.frameRate, view.sampleRate, engine_->leadFrames()), 0);
        if (view.song.forever) showInSong(view, engine_->leadFrames());
    }
    return view;
}

std::vector<PlayerEvent> PlayerCore::takeEvents() {
    std::vector<PlayerEvent> events = heard_->takeEvents();
    for (PlayerEvent& event : events)
        event.song.entry = currentEntry(event.song.entry, event.song.listVersion);
    return events;
}

int PlayerCore::recentSamples(int16_t* out, int count) const {
    return heard_->recentSamples(out, count);
}

bool PlayerCore::voicesHeard(VoiceLevels& out) const {
    return heard_->voicesHeard(out);
}

bool PlayerCore::idle(int64_t& heldSamples) const {
    const HeardPoint point = heard_->point();
    heldSamples = point.held;
    return point.paused || (point.ended && point.consumed == point.written);
}

bool PlayerCore::finished() const {
    const HeardPoint point = heard_->point();
    return point.ended && point.consumed == point.written;
}

int PlayerCore::sampleRate() const {
    return engine_->sampleRate();
}

int PlayerCore::channels() const {
    return engine_->channels();
}

void PlayerCore::pull(int16_t* out, int count) {
    heard_->pull(out, count);
}

// Long enough for an engine behind on a loaded machine, short enough that
// a stuck one never stops a recording for good.
void PlayerCore::pullRendered(int16_t* out, int count) {
    heard_->pullRendered(out, count, std::chrono::seconds(2));
}

void PlayerCore::setRendering(bool rendering) {
    heard_->setRendering(rendering);
}

void PlayerCore::service() {
    std::vector<EngineCommand> commands;
    {
        std::lock_guard lock(commandMutex_);
        commands.swap(commands_);
    }
    for (const EngineCommand& command : commands) engine_->handle(command, *heard_);
    engine_->fill(*heard_);
    heard_->setEnded(engine_->ended());
    engine_->prune(heard_->consumed());
}

void PlayerCore::waitForWork(std::chrono::milliseconds most) {
    std::unique_lock lock(commandMutex_);
    commandArrived_.wait_for(lock, most, [this] { return !commands_.empty() || woken_; });
    woken_ = false;
}

void PlayerCore::wake() {
    {
        std::lock_guard lock(commandMutex_);
        woken_ = true;
    }
    commandArrived_.notify_one();
}
