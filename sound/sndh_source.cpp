// The emulated Atari ST as a sample source. The machine only ever runs
// forward: every chip write it makes reaches the engine through a frame
// hook that also logs it, frame period by frame period. The engine (chip
// model and libsoxr, whose state cannot be saved) is what a restore must
// bring back, so the source keeps its recent output in a ring and, for a
// place before that, builds a fresh engine that replays the logged writes
// from the start and then takes the live machine's writes again.
#include "sound/sndh_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "atari_st/sndh_run.h"
#include "common/rates.h"
#include "sndh/sndh_song.h"
#include "sound/hifi_source.h"
#include "sound/sndh_sound.h"

namespace {

constexpr uint32_t kStateMagic = 0x48444E53;  // "SNDH"
// Output frames kept to go back to: more than a cut ever goes back (two
// render calls), about 1.5 s at 44.1 kHz.
constexpr int64_t kRingFrames = 65536;
// The engine renders in pieces that end on multiples of this, so that the
// voices' levels of a piece can be told again from the ring.
constexpr int64_t kGranule = 256;
constexpr uint8_t kAllVoices = 7;

// A chip write as the hook scheduled it: its step in the frame period.
struct LoggedWrite {
    uint32_t step = 0;
    uint8_t reg = 0;
    uint8_t value = 0;
};

// From this output frame on, these voices are heard.
struct VoiceChange {
    int64_t at = 0;
    uint8_t mask = kAllVoices;
    bool operator==(const VoiceChange&) const = default;
};

struct StateHead {
    uint32_t magic = kStateMagic;
    uint32_t changes = 0;
    int64_t position = 0;
};

class SndhSource final : public SampleSource {
public:
    explicit SndhSource(const SoundSettings& settings)
        : settings_(settings), rate_(soundRate(settings)), channels_(playerChannels(settings)) {}

    int sampleRate() const override { return static_cast<int>(rate_); }
    int blockSamples() const override { return kStreamBufferSamples; }
    int leadFramePeriods() const override { return 0; }
    int channels() const override { return channels_; }

    bool start(const SongRecord& song, const PlayerSettings& settings, std::string& problem) override;
    void render(int16_t* out, int count, std::vector<VoiceLevels>* levels, int levelStep) override;
    void seekFrame(uint32_t frame) override;
    void applySetting(PlayerSetting setting, int value) override;
    void saveState(SourceState& state) const override;
    void restoreState(const SourceState& state) override;

private:
    static void hook(void* context, int32_t frame, HifiFrameEvents& events);
    void attach(HifiEngine& engine);
    void produce(int16_t* out, int64_t count);
    void skip(int64_t count);
    void renderEngine(int16_t* out, int64_t count);
    VoiceLevels levelsAt(int64_t end) const;
    void goTo(int64_t position, const std::vector<VoiceChange>& history);
    void rerun(int64_t position, const std::vector<VoiceChange>& history);
    uint8_t maskNow() const { return history_.empty() ? kAllVoices : history_.back().mask; }

    SoundSettings settings_;
    uint32_t rate_;
    int channels_;
    int songChannels_ = 1;

    std::unique_ptr<atari_st::SndhRun> run_;
    HifiFrameHook liveHook_ = nullptr;  // the machine's own hook and its run
    void* liveContext_ = nullptr;
    uint64_t hookPeriods_ = 0;  // frame periods the engine playing has started

    std::vector<LoggedWrite> log_;
    std::vector<size_t> periodEnds_;  // where each logged period's writes end in log_

    std::vector<VoiceChange> history_;
    int64_t position_ = 0;  // the next output frame handed out
    int64_t made_ = 0;      // output frames the engine has rendered; the ring holds the last of them
    std::vector<int16_t> ring_;
    std::vector<std::array<uint8_t, 3>> granuleLevels_;
    std::vector<int16_t> mono_;
    std::vector<int16_t> scratch_;
};

bool SndhSource::start(const SongRecord& song, const PlayerSettings& settings, std::string& problem) {
    if (!song.sndh) {
        problem = "not an SNDH song";
        return false;
    }
    if (!startSndhSound(run_, *song.sndh, song.subtune, settings_, channels_ == 2, problem)) return false;
    liveHook_ = run_->engine->driver.hook;
    liveContext_ = run_->engine->driver.hookContext;
    songChannels_ = hifiChannels(run_->engine->config);
    attach(*run_->engine);
    ring_.assign(static_cast<size_t>(kRingFrames * channels_), 0);
    granuleLevels_.assign(static_cast<size_t>(kRingFrames / kGranule), {});
    uint8_t mask = 0;
    for (int v = 0; v < 3; ++v)
        if (settings.voiceEnabled[v] != 0) mask = static_cast<uint8_t>(mask | (1u << v));
    if (mask != kAllVoices) {
        history_.push_back({0, mask});
        run_->engine->chip.heardVoices = mask;
    }
    return true;
}

// Every period's writes pass here: logged as the live machine makes them,
// replayed from the log for an engine started again.
void SndhSource::hook(void* context, int32_t frame, HifiFrameEvents& events) {
    SndhSource& source = *static_cast<SndhSource*>(context);
    const uint64_t period = source.hookPeriods_++;
    if (period < source.periodEnds_.size()) {
        const size_t from = period == 0 ? 0 : source.periodEnds_[period - 1];
        for (size_t i = from; i < source.periodEnds_[period]; ++i) {
            const LoggedWrite& write = source.log_[i];
            hifiScheduleWrite(events, write.step, write.reg, write.value);
        }
        return;
    }
    const size_t before = events.events.size();
    source.liveHook_(source.liveContext_, frame, events);
    for (size_t i = before; i < events.events.size(); ++i) {
        const HifiEvent& event = events.events[i];
        if (event.kind == HifiEventKind::WriteRegister)
            source.log_.push_back({event.step, event.target, event.value});
    }
    source.periodEnds_.push_back(source.log_.size());
}

void SndhSource::attach(HifiEngine& engine) {
    engine.driver.hook = hook;
    engine.driver.hookContext = this;
    hookPeriods_ = 0;
}

// The engine's frames into the source's: a mono song doubled into both channels.
void SndhSource::renderEngine(int16_t* out, int64_t count) {
    const auto n = static_cast<int32_t>(count);
    if (songChannels_ == channels_) {
        atari_st::renderSndh(*run_, out, n);
        return;
    }
    mono_.resize(static_cast<size_t>(n));
    atari_st::renderSndh(*run_, mono_.data(), n);
    for (int32_t i = 0; i < n; ++i) out[2 * i] = out[2 * i + 1] = mono_[static_cast<size_t>(i)];
}

// The next count frames: from the ring while it holds them, then newly
// rendered into it in pieces that end on granules, each granule's levels kept.
void SndhSource::produce(int16_t* out, int64_t count) {
    while (count > 0) {
        int64_t n = 0;
        const int64_t slot = position_ % kRingFrames;
        if (position_ < made_) {
            n = std::min({count, made_ - position_, kRingFrames - slot});
        } else {
            n = std::min({count, kGranule - made_ % kGranule, kRingFrames - slot});
            renderEngine(ring_.data() + slot * channels_, n);
            made_ += n;
            if (made_ % kGranule == 0) {
                auto& levels =
                    granuleLevels_[static_cast<size_t>((made_ / kGranule - 1) % (kRingFrames / kGranule))];
                for (int v = 0; v < 3; ++v)
                    levels[static_cast<size_t>(v)] =
                        static_cast<uint8_t>(std::lround(hifiVoiceLevel(run_->engine->chip, v) * 255.0f));
            }
        }
        if (out != nullptr) {
            std::copy_n(ring_.data() + slot * channels_, n * channels_, out);
            out += n * channels_;
        }
        position_ += n;
        count -= n;
    }
}

void SndhSource::skip(int64_t count) {
    produce(nullptr, count);
}

// The levels of the granule that ends at or after `end`, or the chip's now.
VoiceLevels SndhSource::levelsAt(int64_t end) const {
    VoiceLevels levels;
    const int64_t granule = (end + kGranule - 1) / kGranule;
    if (granule >= 1 && granule * kGranule <= made_ && granule * kGranule > made_ - kRingFrames) {
        const auto& kept = granuleLevels_[static_cast<size_t>((granule - 1) % (kRingFrames / kGranule))];
        for (int v = 0; v < 3; ++v) levels.level[v] = kept[static_cast<size_t>(v)];
        return levels;
    }
    for (int v = 0; v < 3; ++v)
        levels.level[v] = static_cast<uint8_t>(std::lround(hifiVoiceLevel(run_->engine->chip, v) * 255.0f));
    return levels;
}

void SndhSource::render(int16_t* out, int count, std::vector<VoiceLevels>* levels, int levelStep) {
    if (levels == nullptr || levelStep <= 0) {
        produce(out, count);
        return;
    }
    levels->clear();
    for (int done = 0; done < count; done += levelStep) {
        const int n = std::min(levelStep, count - done);
        produce(out + static_cast<ptrdiff_t>(done) * channels_, n);
        levels->push_back(levelsAt(position_));
    }
}

// A fresh engine on the logged writes, brought to `position` with the
// voices the history gives; the machine goes on where it is after the log.
void SndhSource::rerun(int64_t position, const std::vector<VoiceChange>& history) {
    std::unique_ptr<HifiEngine> engine;
    if (createHifiEngine(engine, HifiSong{}, run_->engine->config) != HifiResult::Ok) return;
    run_->engine = std::move(engine);
    attach(*run_->engine);
    history_ = history;
    position_ = made_ = 0;
    for (const VoiceChange& change : history) {
        skip(change.at - position_);
        run_->engine->chip.heardVoices = change.mask;
    }
    skip(position - position_);
}

// The source as it stands at `position` with that history of the voices:
// from the ring or run on where the history is the one played, else re-run.
void SndhSource::goTo(int64_t position, const std::vector<VoiceChange>& history) {
    if (history == history_ && position >= made_ - kRingFrames) {
        position_ = std::min(position, made_);
        skip(position - position_);
        return;
    }
    rerun(position, history);
}

void SndhSource::seekFrame(uint32_t frame) {
    const int64_t target = (int64_t{frame} * rate_ + atari_st::kVblHz - 1) / atari_st::kVblHz;
    if (target >= position_) {
        skip(target - position_);
        return;
    }
    // Back: the voices heard now stay so.
    std::vector<VoiceChange> history;
    for (const VoiceChange& change : history_)
        if (change.at <= target) history.push_back(change);
    const uint8_t heard = maskNow();
    if ((history.empty() ? kAllVoices : history.back().mask) != heard) history.push_back({target, heard});
    goTo(target, history);
}

void SndhSource::applySetting(PlayerSetting setting, int value) {
    if (!hifiSourceApplies(setting)) return;
    const int voice = static_cast<int>(setting) - static_cast<int>(PlayerSetting::VoiceA);
    const auto bit = static_cast<uint8_t>(1u << voice);
    const uint8_t heard = maskNow();
    const auto mask = static_cast<uint8_t>(value != 0 ? heard | bit : heard & ~bit);
    if (mask == heard) return;
    // The engine itself must stand at the sample the change starts from.
    if (position_ < made_) rerun(position_, history_);
    history_.push_back({position_, mask});
    run_->engine->chip.heardVoices = mask;
}

void SndhSource::saveState(SourceState& state) const {
    StateHead head;
    head.changes = static_cast<uint32_t>(history_.size());
    head.position = position_;
    const size_t changeBytes = history_.size() * sizeof(VoiceChange);
    state.bytes.resize(sizeof head + changeBytes);
    std::memcpy(state.bytes.data(), &head, sizeof head);
    if (changeBytes != 0) std::memcpy(state.bytes.data() + sizeof head, history_.data(), changeBytes);
}

void SndhSource::restoreState(const SourceState& state) {
    StateHead head;
    if (state.bytes.size() < sizeof head) return;
    std::memcpy(&head, state.bytes.data(), sizeof head);
    if (head.magic != kStateMagic || head.position < 0 ||
        state.bytes.size() != sizeof head + size_t{head.changes} * sizeof(VoiceChange))
        return;
    std::vector<VoiceChange> history(head.changes);
    if (!history.empty())
        std::memcpy(history.data(), state.bytes.data() + sizeof head, history.size() * sizeof(VoiceChange));
    goTo(head.position, history);
}

}  // namespace

std::unique_ptr<SampleSource> makeSndhSource(const SoundSettings& settings) {
    return std::make_unique<SndhSource>(settings);
}
