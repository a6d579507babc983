// The hi-fi engine as a sample source: the hi-fi song player with state
// keeping on, its voices turned off and on for the listener, its meters read
// from the chip's volumes after each piece rendered, and each voice's wave
// for the oscilloscopes traced on a copy of the chip.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "common/rates.h"
#include "hifi_playback/hifi_song_player.h"
#include "hifi_playback/hifi_song_state.h"
#include "hifi_playback/hifi_voice_trace.h"
#include "sound/hifi_source.h"
#include "sound/hifi_sound.h"

namespace {

class HifiSource final : public SampleSource {
public:
    // The channels the settings give the player: a song whose machine plays
    // in mono is heard the same in both of two.
    explicit HifiSource(const SoundSettings& settings)
        : settings_(settings), rate_(soundRate(settings)), channels_(playerChannels(settings)) {}

    int sampleRate() const override { return static_cast<int>(rate_); }
    int blockSamples() const override { return kStreamBufferSamples; }
    int leadFramePeriods() const override { return 0; }
    int channels() const override { return channels_; }

    bool start(const SongRecord& song, const PlayerSettings& settings, std::string& problem) override;
    void render(int16_t* out, int count, std::vector<VoiceLevels>* levels, int levelStep) override;
    void seekFrame(uint32_t frame) override { seekHifiSongAtSample(player_, frame); }
    void applySetting(PlayerSetting setting, int value) override;
    void saveState(SourceState& state) const override { saveHifiSongState(player_, state.bytes); }
    void restoreState(const SourceState& state) override { restoreHifiSongState(player_, state.bytes); }

private:
    VoiceLevels levelsNow();
    void traceWaves(VoiceLevels& levels);
    void renderFrames(int16_t* out, int count);

    SoundSettings settings_;
    uint32_t rate_;
    int channels_;
    int songChannels_ = 1;       // the engine's, for the song playing
    std::vector<int16_t> mono_;  // a mono song's samples on their way to both channels
    HifiSongPlayer player_;
    HifiVoiceTrace trace_;
};

bool HifiSource::start(const SongRecord& song, const PlayerSettings& settings, std::string& problem) {
    if (!startHifiSound(player_, song, settings_, channels_ == 2, problem)) return false;
    songChannels_ = hifiChannels(player_.engine->config);
    for (int v = 0; v < kHifiVoiceCount; ++v) setHifiVoiceHeard(player_, v, settings.voiceEnabled[v] != 0);
    keepHifiSongStates(player_);
    return true;
}

// The sound does not depend on where calls end: pieces of levelStep, the
// meters read after each.
void HifiSource::render(int16_t* out, int count, std::vector<VoiceLevels>* levels, int levelStep) {
    if (levels == nullptr || levelStep <= 0) {
        renderFrames(out, count);
        return;
    }
    levels->clear();
    for (int done = 0; done < count; done += levelStep) {
        const int n = std::min(levelStep, count - done);
        renderFrames(out + static_cast<ptrdiff_t>(done) * channels_, n);
        levels->push_back(levelsNow());
    }
}

// The engine's frames into the source's: a mono song doubled into both channels.
void HifiSource::renderFrames(int16_t* out, int count) {
    if (songChannels_ == channels_) {
        renderHifi(*player_.engine, out, count);
        return;
    }
    mono_.resize(static_cast<size_t>(count));
    renderHifi(*player_.engine, mono_.data(), count);
    for (int i = 0; i < count; ++i) out[2 * i] = out[2 * i + 1] = mono_[static_cast<size_t>(i)];
}

void HifiSource::applySetting(PlayerSetting setting, int value) {
    if (!hifiSourceApplies(setting)) return;
    const int voice = static_cast<int>(setting) - static_cast<int>(PlayerSetting::VoiceA);
    setHifiVoiceHeard(player_, voice, value != 0);
}

// The chip runs a little ahead of the output (a block of steps and the
// resampler's look-ahead): a few milliseconds, well inside a meter's piece.
VoiceLevels HifiSource::levelsNow() {
    VoiceLevels levels;
    for (int v = 0; v < kHifiVoiceCount; ++v)
        levels.level[v] = static_cast<uint8_t>(std::lround(hifiVoiceLevel(player_.engine->chip, v) * 255.0f));
    traceWaves(levels);
    return levels;
}

// Each voice alone, run on for as long as the classic engine's waves last
// (their points at its 22050 Hz: 6 ms), so that the scopes of both engines
// show the same time.
void HifiSource::traceWaves(VoiceLevels& levels) {
    const uint64_t span = uint64_t{player_.engine->chip.clock} / 8 * kVoiceWavePoints / kSampleRate;
    const auto steps = static_cast<int32_t>(std::max<uint64_t>(span, kVoiceWavePoints));
    levels.wavePoints = static_cast<uint8_t>(kVoiceWavePoints);
    for (int v = 0; v < kHifiVoiceCount; ++v) {
        traceHifiVoice(player_, v, steps, trace_);
        uint8_t* points = levels.wave[v];
        for (int point = 0; point < kVoiceWavePoints; ++point) {
            const float value = trace_.output[static_cast<size_t>(int64_t{point} * steps / kVoiceWavePoints)];
            points[point] = static_cast<uint8_t>(std::clamp(std::lround(value * 255.0f), 0L, 255L));
        }
        levels.level[v] = std::max(levels.level[v], *std::max_element(points, points + kVoiceWavePoints));
    }
}

}  // namespace

bool hifiSourceApplies(PlayerSetting setting) {
    return setting == PlayerSetting::VoiceA || setting == PlayerSetting::VoiceB ||
           setting == PlayerSetting::VoiceC;
}

std::unique_ptr<SampleSource> makeHifiSource(const SoundSettings& settings) {
    return std::make_unique<HifiSource>(settings);
}
