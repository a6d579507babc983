// Running one export job: the classic WAV through the WAV export's steps, as
// `export` writes it; an encoded one from the song's 16-bit PCM through the
// encoder, which writes beside the target and renames when complete.
#include "export_job.h"

#include <algorithm>
#include <vector>

#include "audio/wav_export.h"
#include "exit_status.h"
#include "io/output_file.h"
#include "song_pcm.h"

namespace {

// Stores progress in thousandths: 250 of 1000 samples gives 1000 * 250 / 1000 = 250. A null
// pointer means nobody is watching, and a total of 0 is skipped because it would divide by zero.
void report(std::atomic<int>* progress, int64_t done, int64_t total) {
    if (progress != nullptr && total > 0)
        progress->store(static_cast<int>(1000 * std::min(done, total) / total));
}

ExportResult failed(int status, const std::string& name, std::string failure) {
    return {status, name, std::move(failure)};
}

// A 16-bit WAV file's sizes are 32-bit, as the classic one's.
bool fitsWav16(const ExportJob& job, int64_t samples) {
    // The limit is compared with twice the sample count because each sample takes two bytes here.
    // The count is the one at the output rate, since conversion changes how many samples are
    // written; other formats skip the test.
    return job.encoding.format != EncodedFormat::Wav16 ||
           encodedSampleCount(samples, job.encoding.rate) * 2 <= kMaxWavSamples;
}

ExportResult exportEncoded(const ExportJob& job, std::atomic<int>* progress) {
    SongPcm pcm;
    ExportResult result;
    if (!loadSongPcm(job.song, job.settings, job.classic, pcm, result.failure, result.status)) {
        result.name = job.song;
        return result;
    }
    // Checked before the encoder is opened, so a song that is too long never touches the output.
    if (!fitsWav16(job, pcm.samples))
        return failed(kExitTooLong, job.output, wavErrorText(WavError::TooLong));
    Encoder encoder;
    EncodeError error = openEncoder(encoder, job.output, pcm.samples, job.encoding, pcm.tags);
    std::vector<int16_t> block(kStreamBufferSamples);
    // A failed open skips the loop, and a failed block ends it. Rendering fills a whole block each
    // time, but only the samples that belong to the song are encoded: with blocks of 1000 and a
    // song of 2500, the counts are 1000, 1000 and 500.
    for (int64_t done = 0; error == EncodeError::Ok && done < pcm.samples; done += kStreamBufferSamples) {
        renderSongPcm(pcm, block.data());
        const int64_t count = std::min<int64_t>(kStreamBufferSamples, pcm.samples - done);
        error = encodeSamples(encoder, block.data(), static_cast<size_t>(count));
        report(progress, done + count, pcm.samples);
    }
    // Finishing is tried only when every block went through, because it is what completes the
    // target file.
    if (error == EncodeError::Ok) error = finishEncoder(encoder);
    if (error == EncodeError::Ok) return {};
    return failed(kExitOutput, job.output,
                  withReason(encodeErrorText(error), encoder.systemError, encoder.detail));
}

}  // namespace

ExportResult runExportJob(const ExportJob& job, std::atomic<int>* progress) {
    // Tested before any of the three exports starts, as each of them writes to the output.
    if (isSameFile(job.output, job.song))
        return failed(kExitOutput, job.output, "is the song itself; choose another output");
    const ExportProgress reportTo = [progress](int64_t done, int64_t total) {
        report(progress, done, total);
    };
    ExportResult result = job.encoded   ? exportEncoded(job, progress)
                          : job.classic ? exportClassicWav(job.song, job.settings, job.output, reportTo)
                                        : exportRecordWav(job.song, job.settings, job.output, reportTo);
    // Success always ends at 1000, even for a song so short that no block was reported. After a
    // failure the value stays where it stopped.
    if (result.status == kExitOk) report(progress, 1, 1);
    return result;
}
