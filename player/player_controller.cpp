// The controller: the rows and modes the front shows, turned into the
// core's list and play order. The core's list is the rows in their order,
// and, while it plays on, the song heard that was taken out of the list as
// one more entry at the end; the order of the pass being heard is given
// whole whenever it is not the plain one (a shuffled pass, or that entry).
#include "player/player_controller.h"

#include <algorithm>
#include <cmath>

#include "formats/read_song.h"
#include "sound/playable_song.h"

PlayerController::PlayerController(CoreHost& host, uint64_t seed)
    : host_(host), seed_(seed != 0 ? seed : (std::random_device{}() | 1ull)), random_(seed_) {}

PlaylistOptions PlayerController::order() const {
    PlaylistOptions options;
    options.loop = repeat_;
    options.shuffle = shuffle_;
    options.seed = seed_;
    return options;
}

std::vector<uint64_t> PlayerController::rowIds() const {
    std::vector<uint64_t> ids;
    ids.reserve(rows_.size());
    for (const ListSong& row : rows_) ids.push_back(row.id);
    return ids;
}

// The core's entries are the rows in their order, unless the list was
// edited after the core ended (then it is looked up by id).
int PlayerController::rowOf(int coreEntry) const {
    if (coreEntry < 0 || coreEntry >= static_cast<int>(coreIds_.size())) return -1;
    const uint64_t id = coreIds_[static_cast<size_t>(coreEntry)];
    if (coreEntry < static_cast<int>(rows_.size()) && rows_[static_cast<size_t>(coreEntry)].id == id)
        return coreEntry;
    const auto at =
        std::find_if(rows_.begin(), rows_.end(), [id](const ListSong& row) { return row.id == id; });
    return at != rows_.end() ? static_cast<int>(at - rows_.begin()) : -1;
}

void PlayerController::drainEvents() {
    PlayerCore* now = core();
    if (now == nullptr) return;
    for (PlayerEvent& event : now->takeEvents()) {
        if (event.kind != PlayerEventKind::PlaylistEnded) event.song.entry = rowOf(event.song.entry);
        pending_.push_back(std::move(event));
    }
}

void PlayerController::handToCore(bool freshPass) {
    PlayerCore* now = core();
    drainEvents();
    const PlayerView heard = now->view();
    const int oldSize = static_cast<int>(coreIds_.size());
    const bool hasHeard = heard.hasSong && heard.song.entry >= 0 && heard.song.entry < oldSize;
    const uint64_t heardId = hasHeard ? coreIds_[static_cast<size_t>(heard.song.entry)] : 0;
    std::vector<uint64_t> ids = rowIds();
    std::vector<std::string> paths;
    paths.reserve(rows_.size() + 1);
    for (const ListSong& row : rows_) paths.push_back(row.path);
    if (hasHeard && std::find(ids.begin(), ids.end(), heardId) == ids.end()) {
        if (!kept_ || kept_->id != heardId) {
            kept_ = ListSong{heardId, heard.song.path};
            keptFrom_ = pending_.size();
        }
    } else {
        kept_.reset();
    }
    if (kept_) {
        ids.push_back(kept_->id);
        paths.push_back(kept_->path);
    }
    std::vector<int> entryMap(static_cast<size_t>(oldSize), -1);
    for (int old = 0; old < oldSize; ++old) {
        const auto at = std::find(ids.begin(), ids.end(), coreIds_[static_cast<size_t>(old)]);
        if (at != ids.end()) entryMap[static_cast<size_t>(old)] = static_cast<int>(at - ids.begin());
    }
    PlaylistOptions options = order();
    if (hasHeard) {
        const int newHeard = entryMap[static_cast<size_t>(heard.song.entry)];
        const int64_t pass = heard.song.place / oldSize;
        const int64_t position = heard.song.place % oldSize;
        options.orderedPass = pass;
        if (shuffle_) {
            // The songs of this pass already heard, the song heard, and the
            // songs to come in their order; songs new to the list (with a
            // fresh pass, all the others) at random places among those.
            std::vector<int> before;
            std::vector<int> after;
            std::vector<bool> placed(ids.size(), false);
            placed[static_cast<size_t>(newHeard)] = true;
            for (int i = 0; i < oldSize && !freshPass; ++i) {
                const int mapped = entryMap[static_cast<size_t>(coreList_.entryAt(pass * oldSize + i))];
                if (mapped < 0 || placed[static_cast<size_t>(mapped)]) continue;
                (i < position ? before : after).push_back(mapped);
                placed[static_cast<size_t>(mapped)] = true;
            }
            for (size_t entry = 0; entry < ids.size(); ++entry) {
                if (placed[entry]) continue;
                std::uniform_int_distribution<size_t> where(0, after.size());
                after.insert(after.begin() + static_cast<std::ptrdiff_t>(where(random_)),
                             static_cast<int>(entry));
            }
            options.passOrder = std::move(before);
            options.passOrder.push_back(newHeard);
            options.passOrder.insert(options.passOrder.end(), after.begin(), after.end());
        } else if (kept_) {
            // The kept song where it was among the rows.
            const int keptEntry = static_cast<int>(rows_.size());
            int at = 0;
            for (const ListSong& row : rows_) {
                const auto old = std::find(coreIds_.begin(), coreIds_.end(), row.id);
                if (old != coreIds_.end() && old - coreIds_.begin() < heard.song.entry) ++at;
            }
            for (int row = 0; row < keptEntry; ++row) {
                if (row == at) options.passOrder.push_back(keptEntry);
                options.passOrder.push_back(row);
            }
            if (at >= keptEntry) options.passOrder.push_back(keptEntry);
        }
    }
    Playlist list(std::move(paths), options);
    now->replacePlaylist(list, std::move(entryMap));
    coreList_ = std::move(list);
    coreIds_ = std::move(ids);
}

void PlayerController::setSongs(std::vector<ListSong> songs) {
    PlayerCore* now = core();
    const PlayerView heard = view();
    rows_ = std::move(songs);
    if (now == nullptr) return;
    if (now->finished()) {
        kept_.reset();
        return;
    }
    if (stopped_ && heard.hasSong && heard.song.entry >= 0) {
        // A stopped song taken out of the list: the one now in its row, stopped.
        const uint64_t heardId = coreIds_[static_cast<size_t>(heard.song.entry)];
        if (std::none_of(rows_.begin(), rows_.end(),
                         [&](const ListSong& row) { return row.id == heardId; })) {
            if (rows_.empty()) {
                coreIds_.clear();
                return host_.load(Playlist({}, order()), settings_, gainDb_, [](PlayerCore&) {});
            }
            playRow(std::min(heard.song.entry, static_cast<int>(rows_.size()) - 1), 0, true);
            stopped_ = true;
            return;
        }
    }
    handToCore(false);
}

void PlayerController::songsAdded(std::vector<ListSong> songs, int firstNew, bool playNow) {
    const bool noCore = core() == nullptr;
    setSongs(std::move(songs));
    if (!playNow && !noCore) return;
    // The first new song that can be played starts; those before it that
    // cannot are reported as the core reports them, and the song heard
    // goes on if none can.
    for (int row = std::max(firstNew, 0); row < static_cast<int>(rows_.size()); ++row) {
        SongRecord song;
        const SongReadResult result = readPlayableSong(rows_[static_cast<size_t>(row)].path, song);
        if (result.error == SongReadError::Ok) return playRow(row);
        PlayerEvent failed;
        failed.kind = PlayerEventKind::SongFailed;
        failed.song.entry = row;
        failed.song.path = rows_[static_cast<size_t>(row)].path;
        failed.error = result.error;
        failed.problem = std::string(songReadErrorText(result.error)) + ": " + result.detail;
        pending_.push_back(std::move(failed));
    }
}

void PlayerController::setShuffle(bool on) {
    if (on == shuffle_) return;
    shuffle_ = on;
    if (core() != nullptr && !core()->finished()) handToCore(true);
}

void PlayerController::setRepeat(bool on) {
    if (on == repeat_) return;
    repeat_ = on;
    if (core() != nullptr && !core()->finished()) handToCore(false);
}

void PlayerController::playRow(int row, int64_t frame, bool paused) {
    drainEvents();
    kept_.reset();
    stopped_ = false;
    coreIds_ = rowIds();
    std::vector<std::string> paths;
    for (const ListSong& song : rows_) paths.push_back(song.path);
    PlaylistOptions options = order();
    const int size = static_cast<int>(rows_.size());
    if (shuffle_ && size > 0) {
        // A new pass that starts with the row asked for.
        std::vector<int> rest;
        for (int entry = 0; entry < size; ++entry)
            if (entry != row) rest.push_back(entry);
        std::shuffle(rest.begin(), rest.end(), random_);
        if (row >= 0 && row < size) options.passOrder.push_back(row);
        options.passOrder.insert(options.passOrder.end(), rest.begin(), rest.end());
    }
    Playlist list(std::move(paths), options);
    coreList_ = list;
    host_.load(std::move(list), settings_, gainDb_, [&](PlayerCore& now) {
        if (row >= 0 && row < size) now.playEntry(row);
        if (frame > 0) now.seekToFrame(frame);
        now.setPaused(paused);
        now.setMuted(muted_);
    });
}

void PlayerController::play(int selectedRow) {
    PlayerCore* now = core();
    if (now == nullptr || now->finished()) {
        if (rows_.empty()) return;
        playRow(selectedRow >= 0 && selectedRow < static_cast<int>(rows_.size()) ? selectedRow : 0);
        return;
    }
    stopped_ = false;
    now->setPaused(false);
}

void PlayerController::pause() {
    if (core() != nullptr && status() == PlayStatus::Playing) core()->setPaused(true);
}

void PlayerController::playPause(int selectedRow) {
    if (status() == PlayStatus::Playing) return pause();
    play(selectedRow);
}

void PlayerController::stop() {
    PlayerCore* now = core();
    if (now == nullptr || now->finished()) return;
    now->setPaused(true);
    now->seekToFrame(0);
    stopped_ = true;
}

void PlayerController::next() {
    if (core() != nullptr) core()->next();
}

void PlayerController::previous() {
    if (core() != nullptr) core()->previous();
}

// From the frame heard (what the user sees, paused or not), in whole
// frames: 5 s at 50 Hz is 250 frames on. Saturated, so that any offset
// lands in the song or past its end (the next song).
void PlayerController::seekBy(double seconds) {
    if (core() == nullptr || stopped_ || std::isnan(seconds)) return;
    const PlayerView heard = core()->view();
    if (!heard.hasSong || heard.song.frameRate == 0) return;
    constexpr double kLongest = 1.0e7;  // seconds: past any song
    const auto step = std::llround(std::clamp(seconds, -kLongest, kLongest) * heard.song.frameRate);
    core()->seekToFrame(std::max<int64_t>(heard.frame + step, 0));
}

void PlayerController::seekToFrame(int64_t frame) {
    if (core() != nullptr && !stopped_) core()->seekToFrame(frame);
}

void PlayerController::restart() {
    const PlayerView heard = view();
    if (!heard.hasSong || heard.song.entry < 0) return;
    const bool wasStopped = stopped_;
    playRow(heard.song.entry, heard.frame, heard.state == PlayState::Paused);
    stopped_ = wasStopped;
}

void PlayerController::setVolumeDb(double decibels) {
    if (!std::isfinite(decibels)) return;
    gainDb_ = std::clamp(decibels, kMinGainDb, kMaxGainDb);
    if (core() != nullptr) core()->setGain(gainDb_);
}

void PlayerController::setMuted(bool muted) {
    muted_ = muted;
    if (core() != nullptr) core()->setMuted(muted);
}

void PlayerController::changeSetting(PlayerSetting setting, int value) {
    setSettingValue(settings_, setting, value);
    if (core() != nullptr) core()->changeSetting(setting, value);
}

PlayerView PlayerController::view() const {
    const PlayerCore* now = core();
    if (now == nullptr) return {};
    PlayerView heard = now->view();
    if (heard.hasSong) heard.song.entry = rowOf(heard.song.entry);
    heard.playlistSize = static_cast<int>(rows_.size());
    return heard;
}

PlayStatus PlayerController::status() const {
    const PlayerCore* now = core();
    if (now == nullptr || stopped_) return PlayStatus::Stopped;
    const PlayerView heard = now->view();
    if (!heard.hasSong || heard.state == PlayState::Ended) return PlayStatus::Stopped;
    return heard.state == PlayState::Paused ? PlayStatus::Paused : PlayStatus::Playing;
}

// The kept song leaves the core's list once another song starts.
std::vector<PlayerEvent> PlayerController::takeEvents() {
    drainEvents();
    std::vector<PlayerEvent> events;
    events.swap(pending_);
    bool keptOver = false;
    for (size_t i = keptFrom_; i < events.size() && kept_; ++i)
        if (events[i].kind != PlayerEventKind::SongEnded) keptOver = true;
    keptFrom_ = 0;
    if (keptOver && core() != nullptr && !core()->finished()) {
        kept_.reset();
        handToCore(false);
        drainEvents();
        for (PlayerEvent& event : pending_) events.push_back(std::move(event));
        pending_.clear();
    } else if (keptOver) {
        kept_.reset();
    }
    return events;
}
