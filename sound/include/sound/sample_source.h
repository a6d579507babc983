// Where the player's samples come from: one song at a time, rendered in
// order in calls of the source's block size, with the means to rewind (a
// saved state restored) so that a live change can start from the sample
// being heard, and the voices' levels for meters. The classic engine (the
// song player over our chip emulator) is one source; another engine only
// has to implement this interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/song_record.h"
#include "playback/song_player.h"

// A source's whole playing state as plain bytes, opaque to the player.
struct SourceState {
    std::vector<std::byte> bytes;
};

inline constexpr int kVoiceWavePoints = 128;

// Each voice's level in the samples just rendered, 0 (silent) to 255, and
// for an oscilloscope each voice's output over the last of them, one point
// a sample (wavePoints of them; 0 for a source that has no such trace).
struct VoiceLevels {
    uint8_t level[3] = {};
    uint8_t wave[3][kVoiceWavePoints] = {};
    uint8_t wavePoints = 0;
};

class SampleSource {
public:
    virtual ~SampleSource() = default;

    // Samples a second, and the size of the render calls a song's sound is
    // defined by (the player takes a saved state at each such boundary).
    virtual int sampleRate() const = 0;
    virtual int blockSamples() const = 0;
    // Frame periods a song plays before its frame 0 is applied: the classic
    // engine first plays one of the cleared chip, the hi-fi engine none.
    virtual int leadFramePeriods() const = 0;
    // Samples a frame of output: 1 (mono) or 2 (left and right interleaved),
    // the same for every song the source plays.
    virtual int channels() const { return 1; }
    // The sample the source gives for silence: the classic engine's chip
    // sits at the bottom of the range, the hi-fi engine's output at 0 (its
    // DC removed). A player's volume scales the distance from it.
    virtual int16_t silentLevel() const { return 0; }

    // Starts song (which outlives the source) from its beginning; false,
    // with the reason in words, for a song this engine cannot play.
    virtual bool start(const SongRecord& song, const PlayerSettings& settings, std::string& problem) = 0;
    // Writes count frames of signed 16-bit samples (channels() each,
    // interleaved) in one call (a song's sound may depend on where calls
    // end), and, when levels is given, the voices' levels (and waves, where
    // the source has them) in each levelStep frames of them.
    virtual void render(int16_t* out, int count, std::vector<VoiceLevels>* levels = nullptr,
                        int levelStep = 0) = 0;
    // Applies frame at once and continues from it.
    virtual void seekFrame(uint32_t frame) = 0;
    // Changes one setting from the next sample on.
    virtual void applySetting(PlayerSetting setting, int value) = 0;

    virtual void saveState(SourceState& state) const = 0;
    virtual void restoreState(const SourceState& state) = 0;
};

using SourceFactory = std::function<std::unique_ptr<SampleSource>()>;

// The classic engine: the song player at 22050 Hz, 16 bits, 8192-sample
// calls, each song on a fresh chip as a freshly started render has it.
std::unique_ptr<SampleSource> makeClassicSource();
