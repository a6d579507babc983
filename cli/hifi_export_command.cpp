// quibrel-cli export --engine hifi: one pass of any supported song through
// the hi-fi engine as a 16-bit mono PCM WAV file at 44.1 or 48 kHz, written
// whole or not at all.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "audio/wav_export.h"
#include "exit_status.h"
#include "hifi_commands.h"
#include "hifi_playback/hifi_song_player.h"
#include "progress_bar.h"

namespace {

constexpr int32_t kBlockSamples = 32768;
// The RIFF size (data + 36) is 32-bit; data are 2 bytes a sample.
constexpr uint64_t kMaxSixteenBitSamples = (0xFFFFFFFFull - 36) / 2;

void putLittleEndian(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The 44-byte header of count 16-bit mono samples at rate.
void fillSixteenBitHeader(uint8_t (&header)[kWavHeaderBytes], uint32_t count, uint32_t rate) {
    std::memcpy(header, "RIFF", 4);
    putLittleEndian(header + 4, 2 * count + 36, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    putLittleEndian(header + 16, 16, 4);        // format chunk size
    putLittleEndian(header + 20, 1, 2);         // PCM
    putLittleEndian(header + 22, 1, 2);         // mono
    putLittleEndian(header + 24, rate, 4);      // samples a second
    putLittleEndian(header + 28, 2 * rate, 4);  // bytes a second
    putLittleEndian(header + 32, 2, 2);         // block alignment
    putLittleEndian(header + 34, 16, 2);        // bits a sample
    std::memcpy(header + 36, "data", 4);
    putLittleEndian(header + 40, 2 * count, 4);
}

// Renders count samples after the header; false if the engine gave fewer
// than asked or a write failed.
bool writeSamples(OutputFile& output, HifiEngine& engine, uint64_t count) {
    std::vector<int16_t> samples(kBlockSamples);
    std::vector<uint8_t> bytes(static_cast<size_t>(kBlockSamples) * 2);
    ProgressBar progress = startProgress(static_cast<int64_t>(count));
    bool ok = true;
    for (uint64_t done = 0; ok && done < count;) {
        const auto n = static_cast<int32_t>(std::min<uint64_t>(kBlockSamples, count - done));
        ok = renderHifi(engine, samples.data(), n) == n;
        for (int32_t i = 0; i < n; ++i)
            putLittleEndian(&bytes[2 * static_cast<size_t>(i)], static_cast<uint16_t>(samples[i]), 2);
        ok = ok && writeOutput(output, bytes.data(), static_cast<size_t>(n) * 2);
        done += static_cast<uint64_t>(n);
        showProgress(progress, static_cast<int64_t>(done));
    }
    endProgress(progress);
    return ok;
}

int writeFailure(const std::string& path, const OutputFile& output) {
    std::string what = wavErrorText(WavError::WriteFailed);
    if (output.error != 0) what += " (" + systemErrorText(output.error) + ")";
    return reportFailure(path, what, kExitOutput);
}

}  // namespace

int runHifiExport(const ExportOptions& options, const EngineChoices& choices) {
    SongRecord song;
    int status = kExitOk;
    if (!readSongOrReport(options.song, song, status)) return status;
    if (isSameFile(options.output, options.song))
        return reportFailure(options.output, "is the song itself; choose another output", kExitOutput);
    HifiSongPlayer player;
    if (!startHifiOrReport(player, song, options.song, choices.rate, status)) return status;
    const uint64_t count = hifiSongSampleCount(song, choices.rate);
    if (count > kMaxSixteenBitSamples)
        return reportFailure(options.output, wavErrorText(WavError::TooLong), kExitTooLong);
    OutputFile output;
    if (!openOutputFile(output, options.output)) {
        std::string what = wavErrorText(WavError::CannotOpen);
        if (output.error != 0) what += " (" + systemErrorText(output.error) + ")";
        return reportFailure(options.output, what, kExitOutput);
    }
    uint8_t header[kWavHeaderBytes];
    fillSixteenBitHeader(header, static_cast<uint32_t>(count), choices.rate);
    const bool written =
        writeOutput(output, header, sizeof header) && writeSamples(output, *player.engine, count);
    if (!written && !output.failed) {
        discardOutput(output);
        return reportFailure(options.song, "the hi-fi engine's resampler failed", kExitHifiRefused);
    }
    if (!closeOutput(output)) return writeFailure(options.output, output);
    return kExitOk;
}
