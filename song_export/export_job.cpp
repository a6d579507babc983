// Running one export job: the classic WAV through the WAV export's steps, as
// `export` writes it; an encoded one from the song's PCM (the classic
// engine's 16-bit at 22050 Hz, or the hi-fi engine's floats at the output
// rate) through the encoder, which writes beside the target and renames
// when complete.
#include "song_export/export_job.h"

#include <algorithm>
#include <vector>

#include "audio/wav_export.h"
#include "io/output_file.h"
#include "song_export/export_status.h"
#include "song_export/failure_text.h"
#include "song_export/song_pcm.h"

namespace {

// Publishes the progress; false once the export is to stop.
bool report(std::atomic<int>* progress, const std::atomic<bool>* cancel, int64_t done, int64_t total) {
    if (progress != nullptr && total > 0)
        progress->store(static_cast<int>(1000 * std::min(done, total) / total));
    return cancel == nullptr || !cancel->load(std::memory_order_relaxed);
}

ExportResult failed(int status, const std::string& name, std::string failure) {
    return {status, name, std::move(failure)};
}

// A 16-bit WAV file's sizes are 32-bit, as the classic one's.
bool fitsWav16(const EncodeOptions& encoding, int64_t samples) {
    return encoding.format != EncodedFormat::Wav16 ||
           encodedSampleCount(samples, encoding.rate, encoding.inputRate) * 2 * encoding.channels <=
               kMaxWavSamples;
}

// The song, its samples and their rate: the classic engine's 16-bit at
// 22050 Hz, or the hi-fi engine's floats at the output rate.
bool loadPcm(const ExportJob& job, const EncodeOptions& encoding, SongPcm& pcm, ExportResult& result) {
    SoundSettings sound = job.sound;
    sound.rate = static_cast<uint32_t>(encoding.rate);
    const bool loaded = sound.engine == SoundEngine::Hifi
                            ? loadHifiSongPcm(job.song, sound, pcm, result.failure, result.status)
                            : loadSongPcm(job.song, job.settings, job.sound, job.classicLoader, pcm,
                                          result.failure, result.status);
    if (!loaded) result.name = job.song;
    return loaded;
}

// One block of kStreamBufferSamples rendered, of which count go to the encoder.
struct PcmBlock {
    std::vector<int16_t> shorts = std::vector<int16_t>(kStreamBufferSamples);
    std::vector<float> floats = std::vector<float>(kStreamBufferSamples * 2);
};

// `at`: the block's first sample in the song, for the fade.
EncodeError encodeBlock(SongPcm& pcm, PcmBlock& block, Encoder& encoder, int64_t at, size_t count) {
    if (songPcmIsHifi(pcm)) {
        if (!renderSongPcmFloat(pcm, block.floats.data(), kStreamBufferSamples))
            return EncodeError::WriteFailed;
        applyFade(pcm.fade, at, block.floats.data(), static_cast<int64_t>(count), pcm.channels);
        return encodeFloatSamples(encoder, block.floats.data(), count);
    }
    renderSongPcm(pcm, block.shorts.data());
    applyFade(pcm.fade, at, block.shorts.data(), static_cast<int64_t>(count), 1);
    return encodeSamples(encoder, block.shorts.data(), count);
}

ExportResult exportEncoded(const ExportJob& job, EncodeOptions encoding, std::atomic<int>* progress,
                           const std::atomic<bool>* cancel) {
    SongPcm pcm;
    ExportResult result;
    if (!loadPcm(job, encoding, pcm, result)) return result;
    encoding.inputRate = pcm.rate;
    encoding.channels = pcm.channels;
    if (!fitsWav16(encoding, pcm.samples))
        return failed(kExitTooLong, job.output, wavErrorText(WavError::TooLong));
    Encoder encoder;
    EncodeError error = openEncoder(encoder, job.output, pcm.samples, encoding, pcm.tags);
    PcmBlock block;
    bool goOn = true;
    for (int64_t done = 0; error == EncodeError::Ok && goOn && done < pcm.samples;
         done += kStreamBufferSamples) {
        const int64_t count = std::min<int64_t>(kStreamBufferSamples, pcm.samples - done);
        error = encodeBlock(pcm, block, encoder, done, static_cast<size_t>(count));
        goOn = report(progress, cancel, done + count, pcm.samples);
    }
    if (error == EncodeError::Ok && !goOn) {
        abandonEncoder(encoder);
        return cancelledExport(job.output);
    }
    if (error == EncodeError::Ok) error = finishEncoder(encoder);
    if (error == EncodeError::Ok) {
        result.notes = std::move(encoder.notes);
        return result;
    }
    return failed(kExitOutput, job.output,
                  withReason(encodeErrorText(error), encoder.systemError, encoder.detail));
}

}  // namespace

ExportResult runExportJob(const ExportJob& job, std::atomic<int>* progress, const std::atomic<bool>* cancel) {
    if (isSameFile(job.output, job.song))
        return failed(kExitOutput, job.output, "is the song itself; choose another output");
    const ExportProgress reportTo = [progress, cancel](int64_t done, int64_t total) {
        return report(progress, cancel, done, total);
    };
    const std::optional<EncodeOptions> encoding = jobEncoding(job);
    ExportResult result = encoding            ? exportEncoded(job, *encoding, progress, cancel)
                          : job.classicLoader ? exportClassicWav(job.song, job.settings, job.output, reportTo)
                                              : exportRecordWav(job.song, job.settings, job.output, reportTo);
    if (result.status == kExitOk) report(progress, nullptr, 1, 1);
    return result;
}

EncodeOptions exportEncoding(const SoundSettings& sound, EncodedFormat format, int rate) {
    EncodeOptions encoding;
    encoding.format = format;
    const int own = defaultExportRate(format);
    const int hifi = static_cast<int>(soundRate(sound));
    encoding.rate = rate != 0 ? rate : sound.engine == SoundEngine::Hifi && own < hifi ? hifi : own;
    return encoding;
}

std::optional<EncodeOptions> jobEncoding(const ExportJob& job) {
    if (job.encoding) return job.encoding;
    if (job.sound.engine == SoundEngine::Hifi) return exportEncoding(job.sound, EncodedFormat::Wav16);
    return std::nullopt;
}
