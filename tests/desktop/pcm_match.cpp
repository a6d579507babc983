// Capture reading, cli rendering, the restart replay and the stream search.
#include "tests/desktop/pcm_match.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "audio/live_settings.h"
#include "emulator/chip_emulator.h"
#include "loader/load_song.h"
#include "loader/song_image.h"
#include "emulator/frame_interpreter.h"

namespace {

// Samples in a row that must agree before findStream looks closer at a place; an expected stream
// needs at least this many after its constant opening.
constexpr size_t kSearchWindow = 2048;

void renderBuffers(ChipEmulator& chip, const SongImage& song, Pcm& out, int64_t count) {
    std::vector<uint8_t> buffer(kStreamBufferSamples * 2);
    for (int64_t done = 0; done < count; done += kStreamBufferSamples) {
        // The chip renders a full buffer even when fewer samples are still wanted, so it stops on
        // a buffer boundary. With count one above the buffer size, two buffers are rendered and
        // one sample of the second is kept.
        render(chip, song, buffer.data(), kStreamBufferSamples);
        size_t take = static_cast<size_t>(std::min<int64_t>(kStreamBufferSamples, count - done));
        for (size_t i = 0; i < take; ++i)
            out.push_back(static_cast<int16_t>(buffer[2 * i] | (buffer[2 * i + 1] << 8)));
    }
}

}  // namespace

Pcm readPcm16(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Pcm samples(bytes.size() / 2);
    // Low byte first. Without the uint8_t step a signed char would extend its sign over the high
    // byte: FF 01 must give 511, not -1. An odd last byte is dropped.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return samples;
}

std::optional<Pcm> renderWithCli(const std::string& cli, const std::string& song, int64_t count,
                                 const std::string& waveform, const std::string& scratch) {
    std::string command = "'" + cli + "' render --bits 16 --samples " + std::to_string(count);
    if (!waveform.empty()) command += " --waveform " + waveform;
    command += " '" + song + "' '" + scratch + "'";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    Pcm samples = readPcm16(scratch);
    std::remove(scratch.c_str());
    // A render of the wrong length counts as failed, like a non-zero exit.
    if (samples.size() != static_cast<size_t>(count)) return std::nullopt;
    return samples;
}

// The same calls, in the same order and buffer sizes, as playback and the
// restart of a live change make them.
Pcm renderRestarted(const std::string& path, int64_t before, int waveform, int64_t after) {
    auto chip = std::make_unique<ChipEmulator>();
    initialise(*chip, 16);
    SongImage song{};
    Pcm out;
    if (loadSong(*chip, song, path.c_str()) != LoadError::Ok) return out;
    renderBuffers(*chip, song, out, before);
    setWaveform(*chip, waveform);
    // The position follows the whole buffers rendered so far, not `before` itself, so it must be
    // read after that render and before the seek.
    float t = positionSeconds(*chip) + kRestartRewind;
    seekSeconds(*chip, song, t);
    out.clear();
    renderBuffers(*chip, song, out, after);
    releaseSong(song);
    return out;
}

std::optional<size_t> findStream(const Pcm& captured, const Pcm& expected, size_t from) {
    // The search skips the opening run of equal samples, which could match at many places in a
    // silent capture.
    size_t lead = 0;
    while (lead < expected.size() && expected[lead] == expected[0]) ++lead;
    if (lead + kSearchWindow > expected.size() || from > captured.size()) return std::nullopt;
    auto window = expected.begin() + static_cast<ptrdiff_t>(lead);
    for (auto at = captured.begin() + static_cast<ptrdiff_t>(from);;) {
        at = std::search(at, captured.end(), window, window + kSearchWindow);
        if (at == captured.end()) return std::nullopt;
        size_t position = static_cast<size_t>(at - captured.begin());
        // With a lead of 300, a window found at 1000 means a start at 700, accepted only if `from`
        // is at most 700 and the lead matches too.
        if (position >= from + lead &&
            std::equal(expected.begin(), window, captured.begin() + static_cast<ptrdiff_t>(position - lead)))
            return position - lead;
        ++at;
    }
}

// Counts equal samples up to the first difference or the end of either stream; zero if `at` is
// past the capture.
size_t matchingLength(const Pcm& captured, size_t at, const Pcm& expected) {
    size_t length = 0;
    while (at + length < captured.size() && length < expected.size() &&
           captured[at + length] == expected[length])
        ++length;
    return length;
}
