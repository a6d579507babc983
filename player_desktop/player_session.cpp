// Starting and replacing the core, and the sound output in front of it.
#include "player_session.h"

#include <algorithm>

#include "common/rates.h"
#include "player/sdl_sound_output.h"
#include "player/song_end.h"
#include "sound/sound_source.h"

PlayerSession::~PlayerSession() {
    close();
}

void PlayerSession::close() {
    if (runner_) runner_->stop();
    runner_.reset();
    output_.reset();
    core_.reset();
}

// The voices heard move on once per piece the output takes, and the output
// takes one device buffer at a time: both as long as can be (at most 512
// samples, 23 ms at 22050 Hz) that still give the views something new on
// every frame (256 samples at 22050 Hz for 60 frames a second). What is
// heard does not depend on it: the source renders in its own whole calls.
int PlayerSession::viewSamples(int sampleRate) const {
    int samples = 512;
    while (samples > 64 && samples > sampleRate / viewsPerSecond) samples /= 2;
    return samples;
}

PlayerOptions PlayerSession::options(const PlayerSettings& settings, double gainDb) const {
    PlayerOptions options;
    options.settings = settings;
    options.gainDb = gainDb;
    options.end = songEndFor(sound);
    const auto rate = static_cast<int>(soundRate(sound));
    options.pieceSamples = viewSamples(rate);
    // Twice the core's usual lead (about 280 ms): the window's drawing and
    // whatever else the desktop runs can hold the engine thread up longer
    // than a terminal's can. Changes still cut in just past what the output
    // has taken, so this adds no delay to them.
    options.queueSamples *= 2;
    options.source = soundSourceFactory(sound);
    if (sound.engine == SoundEngine::Hifi) {
        // The same time ahead of the output as at the classic engine's rate.
        const double scale = static_cast<double>(rate) / kSampleRate;
        options.queueSamples = static_cast<int>(options.queueSamples * scale);
        options.spliceMarginSamples = static_cast<int>(options.spliceMarginSamples * scale);
    }
    return options;
}

void PlayerSession::load(Playlist playlist, const PlayerSettings& settings, double gainDb,
                         const std::function<void(PlayerCore&)>& prepare) {
    const bool hadSound = runner_ != nullptr;
    close();
    if (playlist.size() == 0) return;
    core_ = std::make_unique<PlayerCore>(std::move(playlist), options(settings, gainDb));
    prepare(*core_);
    if (hadSound) {
        std::string error;
        startSound(error);
    }
}

bool PlayerSession::startSound(std::string& error) {
    if (!core_) return true;
    if (runner_) return true;
    output_ = makeSdlSoundOutput(viewSamples(core_->sampleRate()));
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
