// Starting and replacing the core, and the sound output in front of it.
#include "player_session.h"

#include "common/rates.h"
#include "player/hifi_source.h"
#include "player/sdl_sound_output.h"

namespace {

constexpr uint32_t kHifiRate = 44100;

}  // namespace

PlayerSession::~PlayerSession() {
    close();
}

void PlayerSession::close() {
    if (runner_) runner_->stop();
    runner_.reset();
    output_.reset();
    core_.reset();
}

PlayerOptions PlayerSession::options() const {
    PlayerOptions options;
    options.settings = settings;
    options.gainDb = gainDb;
    if (engine == PlayerEngineKind::Hifi) {
        options.source = [] { return makeHifiSource(kHifiRate); };
        // The same time ahead of the output as at the classic engine's rate.
        const double scale = static_cast<double>(kHifiRate) / kSampleRate;
        options.queueSamples = static_cast<int>(options.queueSamples * scale);
        options.spliceMarginSamples = static_cast<int>(options.spliceMarginSamples * scale);
    }
    return options;
}

void PlayerSession::load(const std::vector<std::string>& paths, const PlaylistOptions& order, int entry,
                         int64_t frame, bool paused) {
    const bool hadSound = runner_ != nullptr;
    close();
    if (paths.empty()) return;
    core_ = std::make_unique<PlayerCore>(Playlist(paths, order), options());
    if (entry >= 0) core_->playEntry(entry);
    if (frame > 0) core_->seekToFrame(frame);
    core_->setPaused(paused);
    if (hadSound) {
        std::string error;
        startSound(error);
    }
}

bool PlayerSession::startSound(std::string& error) {
    if (!core_) return true;
    if (runner_) return true;
    output_ = makeSdlSoundOutput();
    auto runner = std::make_unique<PlayerRunner>(*core_, *output_);
    if (!runner->start(error)) {
        output_.reset();
        return false;
    }
    runner_ = std::move(runner);
    return true;
}

std::string PlayerSession::soundLost() const {
    std::string why;
    if (output_ && output_->lost(why)) return why.empty() ? "the sound device stopped" : why;
    return {};
}
