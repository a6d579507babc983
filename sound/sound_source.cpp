// Choosing the engine a sample source plays with: the settings' engine for
// YM songs, the emulated Atari ST for SNDH songs (where it is built).
#include "sound/sound_source.h"

#if QUIBREL_HIFI_SOURCE
#include "sound/hifi_source.h"
#endif
#ifdef QUIBREL_ST_MACHINE
#include "sound/sndh_source.h"
#endif

namespace {

// One source for a player's whole list: each song started on the source of
// its kind. Both kinds give the same rate and channels (the SNDH source
// plays only with the hi-fi engine, whose they are).
class SongKindSource final : public SampleSource {
public:
    SongKindSource(const SoundSettings& settings, std::unique_ptr<SampleSource> ym)
        : settings_(settings), ym_(std::move(ym)), active_(ym_.get()) {}

    int sampleRate() const override { return ym_->sampleRate(); }
    int blockSamples() const override { return ym_->blockSamples(); }
    int leadFramePeriods() const override { return ym_->leadFramePeriods(); }
    int channels() const override { return ym_->channels(); }
    int16_t silentLevel() const override { return ym_->silentLevel(); }

    bool start(const SongRecord& song, const PlayerSettings& settings, std::string& problem) override {
        active_ = ym_.get();
        if (song.format != SongFileFormat::Sndh) return ym_->start(song, settings, problem);
#ifdef QUIBREL_ST_MACHINE
        if (settings_.engine == SoundEngine::Hifi) {
            sndh_ = makeSndhSource(settings_);
            active_ = sndh_.get();
            return sndh_->start(song, settings, problem);
        }
        problem = "SNDH songs play with the hi-fi engine only";
#else
        problem = "SNDH songs are not played in this build";
#endif
        return false;
    }
    void render(int16_t* out, int count, std::vector<VoiceLevels>* levels, int levelStep) override {
        active_->render(out, count, levels, levelStep);
    }
    void seekFrame(uint32_t frame) override {
        active_->seekFrame(frame);
    }
    void applySetting(PlayerSetting setting, int value) override {
        active_->applySetting(setting, value);
    }
    void saveState(SourceState& state) const override {
        active_->saveState(state);
    }
    void restoreState(const SourceState& state) override {
        active_->restoreState(state);
    }

private:
    SoundSettings settings_;
    std::unique_ptr<SampleSource> ym_;
    std::unique_ptr<SampleSource> sndh_;
    SampleSource* active_;
};

std::unique_ptr<SampleSource> makeYmSource(const SoundSettings& settings) {
#if QUIBREL_HIFI_SOURCE
    if (settings.engine == SoundEngine::Hifi) return makeHifiSource(settings);
#else
    (void)settings;
#endif
    return makeClassicSource();
}

}  // namespace

std::unique_ptr<SampleSource> makeSoundSource(const SoundSettings& settings) {
    return std::make_unique<SongKindSource>(settings, makeYmSource(settings));
}

SourceFactory soundSourceFactory(const SoundSettings& settings) {
    return [settings] { return makeSoundSource(settings); };
}

std::unique_ptr<SampleSource> startSoundSource(const SongRecord& song, const SoundSettings& settings,
                                               const PlayerSettings& emulation, std::string& problem) {
    std::unique_ptr<SampleSource> source = makeSoundSource(settings);
    if (!source->start(song, emulation, problem)) return nullptr;
    return source;
}
