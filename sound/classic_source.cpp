// The classic engine as a sample source: the song player on a chip of its
// own at 16 bits. A fresh chip for every song, so that each song sounds as
// `quibrel-cli render` of it does (the chip's noise sequence starts anew).
#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "common/rates.h"
#include "sound/sample_source.h"

namespace {

static_assert(std::is_trivially_copyable_v<PlayerSnapshot>, "a snapshot is plain bytes");

class ClassicSource final : public SampleSource {
public:
    int sampleRate() const override { return kSampleRate; }
    int blockSamples() const override { return kStreamBufferSamples; }
    int leadFramePeriods() const override { return 1; }
    int16_t silentLevel() const override { return -32768; }  // the chip's lowest level

    bool start(const SongRecord& song, const PlayerSettings& settings, std::string&) override {
        player_.chip = std::make_unique<ChipEmulator>();
        startSong(player_, song, settings, 16);
        return true;
    }

    void render(int16_t* out, int count, std::vector<VoiceLevels>* levels, int levelStep) override;

    void seekFrame(uint32_t frame) override { ::seekFrame(player_, frame); }
    void applySetting(PlayerSetting setting, int value) override { ::applySetting(player_, setting, value); }

    void saveState(SourceState& state) const override {
        const PlayerSnapshot snapshot = takeSnapshot(player_);
        state.bytes.resize(sizeof snapshot);
        std::memcpy(state.bytes.data(), &snapshot, sizeof snapshot);
    }

    void restoreState(const SourceState& state) override {
        PlayerSnapshot snapshot;
        if (state.bytes.size() != sizeof snapshot) return;
        std::memcpy(&snapshot, state.bytes.data(), sizeof snapshot);
        restoreSnapshot(player_, snapshot);
    }

private:
    void renderCall(int16_t* out, int count);
    void traceLevels(int count, std::vector<VoiceLevels>& levels, int step);
    VoiceLevels lastLevels() const;
    void traceWaves(int count, VoiceLevels& levels);

    SongPlayer player_;
    std::vector<uint8_t> bytes_;    // little-endian samples on a big-endian host
    std::vector<int16_t> scratch_;  // the samples of the level trace, not kept
};

// The song player writes little-endian samples: in place where that is the
// host's order, else through a byte buffer.
void ClassicSource::renderCall(int16_t* out, int count) {
    if constexpr (std::endian::native == std::endian::little) {
        renderSamples(player_, reinterpret_cast<uint8_t*>(out), count);
    } else {
        bytes_.resize(static_cast<size_t>(count) * 2);
        renderSamples(player_, bytes_.data(), count);
        for (int i = 0; i < count; ++i)
            out[i] = static_cast<int16_t>(bytes_[2 * i] | (bytes_[2 * i + 1] << 8));
    }
}

// The sound is one call; the levels come from the same stretch rendered
// again in steps from the state before it (the chip says its voices'
// levels only for its last chunk), and the state after the call is put back.
void ClassicSource::render(int16_t* out, int count, std::vector<VoiceLevels>* levels, int levelStep) {
    if (levels == nullptr || levelStep <= 0) return renderCall(out, count);
    const PlayerSnapshot before = takeSnapshot(player_);
    renderCall(out, count);
    const PlayerSnapshot after = takeSnapshot(player_);
    restoreSnapshot(player_, before);
    traceLevels(count, *levels, levelStep);
    restoreSnapshot(player_, after);
}

void ClassicSource::traceLevels(int count, std::vector<VoiceLevels>& levels, int step) {
    levels.clear();
    scratch_.resize(static_cast<size_t>(step));
    for (int done = 0; done < count; done += step) {
        const int n = std::min(step, count - done);
        const int waved = std::min(n, kVoiceWavePoints);
        if (n > waved) renderCall(scratch_.data(), n - waved);
        levels.push_back(lastLevels());
        traceWaves(waved, levels.back());
    }
}

// The last samples of a step in short calls, keeping each call's last
// chunk of every voice's levels (a call crossing a frame leaves only its
// second chunk: the rest of the call repeats that chunk's first point).
void ClassicSource::traceWaves(int count, VoiceLevels& levels) {
    constexpr int kCall = 32;
    const ChipEmulator& chip = *player_.chip;
    levels.wavePoints = static_cast<uint8_t>(count);
    for (int done = 0; done < count; done += kCall) {
        const int n = std::min(kCall, count - done);
        renderCall(scratch_.data(), n);
        const int kept = std::min<int>(chip.chunkLength, n);
        for (int v = 0; v < 3; ++v) {
            uint8_t* points = levels.wave[v] + done;
            for (int i = 0; i < kept; ++i)
                points[n - kept + i] = static_cast<uint8_t>(std::clamp(chip.voiceBuffers[v][i], 0, 255));
            std::fill(points, points + (n - kept), kept > 0 ? points[n - kept] : 0);
        }
    }
    for (int v = 0; v < 3; ++v) {
        const uint8_t* points = levels.wave[v];
        levels.level[v] = std::max(levels.level[v], *std::max_element(points, points + count));
    }
}

// The loudest level of each voice in the chip's last chunk, as mixed: the
// renderer leaves each voice's levels in its buffer.
VoiceLevels ClassicSource::lastLevels() const {
    VoiceLevels levels;
    const ChipEmulator& chip = *player_.chip;
    for (int v = 0; v < 3; ++v) {
        int32_t loudest = 0;
        for (int i = 0; i < chip.chunkLength; ++i) loudest = std::max(loudest, chip.voiceBuffers[v][i]);
        levels.level[v] = static_cast<uint8_t>(std::min(loudest, 255));
    }
    return levels;
}

}  // namespace

std::unique_ptr<SampleSource> makeClassicSource() {
    return std::make_unique<ClassicSource>();
}
