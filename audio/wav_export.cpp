// WAV export: header, then the whole song rendered at 8 bits in chunks of
// kExportChunkSamples, then the emulator back at the caller's output width.
// Every write and the close are checked; a failed export leaves no file.
#include "audio/wav_export.h"

#include <algorithm>
#include <cstring>

#include "emulator/frame_interpreter.h"

namespace {

// Shifting the value out, lowest byte first, gives the order WAV needs whatever the host's own:
// 22050 (0x5622) in four bytes becomes 22 56 00 00.
void putLittleEndian(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

int64_t wavSampleCount(const SongImage& song) {
    // The cast comes before the multiplication because a 32-bit product would overflow from about
    // 97,400 frames on.
    return static_cast<int64_t>(frameCount(song)) * kSampleRate / kFrameRate;
}

void fillWavHeader(uint8_t header[kWavHeaderBytes], uint32_t count, int sampleRate) {
    std::memcpy(header, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so 1000 samples give 1036; a count above
    // kMaxWavSamples would wrap here.
    putLittleEndian(header + 4, count + 36, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    putLittleEndian(header + 16, 16, 4);  // format chunk size
    putLittleEndian(header + 20, 1, 2);   // PCM
    putLittleEndian(header + 22, 1, 2);   // mono
    putLittleEndian(header + 24, static_cast<uint32_t>(sampleRate), 4);
    putLittleEndian(header + 28, static_cast<uint32_t>(sampleRate), 4);  // bytes per second
    putLittleEndian(header + 32, 1, 2);                                  // block alignment
    putLittleEndian(header + 34, 8, 2);                                  // bits per sample
    std::memcpy(header + 36, "data", 4);
    putLittleEndian(header + 40, count, 4);
}

WavError writeWavHeader(const char* path, int64_t count, WavStream& stream) {
    // Emptied first, so that a refused length leaves the caller no stale stream.
    stream = WavStream{};
    // A length the header cannot state would make a corrupt file: refuse it
    // before anything is created.
    if (count < 0 || count > kMaxWavSamples) return WavError::TooLong;
    if (!openOutputFile(stream, path)) return WavError::CannotOpen;
    uint8_t header[kWavHeaderBytes];
    fillWavHeader(header, static_cast<uint32_t>(count));
    if (!writeOutput(stream, header, kWavHeaderBytes)) {
        discardOutput(stream);
        return WavError::WriteFailed;
    }
    return WavError::Ok;
}

void beginWavRender(WavRender& job, WavStream& stream, int64_t count, ChipEmulator& chip, int outputBits) {
    job = WavRender{};
    // The open file moves into the job and the caller's stream is emptied, so that only one of
    // them closes or discards it.
    job.stream = stream;
    stream = WavStream{};
    job.remaining = count;
    job.keptBits = outputBits;
    // With the error set here, renderWavChunk renders nothing, yet finishWavRender still restores
    // the emulator.
    if (job.stream.file == nullptr) job.error = WavError::CannotOpen;
    initialise(chip, 8);
}

bool renderWavChunk(WavRender& job, uint8_t* buffer, ChipEmulator& chip, const SongImage& song) {
    // A count of 0 ends here without an error, and the file keeps just its header.
    if (job.remaining <= 0 || job.error != WavError::Ok) return false;
    int count = static_cast<int>(std::min<int64_t>(job.remaining, kExportChunkSamples));
    render(chip, song, buffer, count);
    if (!writeOutput(job.stream, buffer, static_cast<size_t>(count))) {
        job.error = WavError::WriteFailed;
        return false;
    }
    // A full chunk is taken off even after a shorter last one, so remaining may end below zero;
    // two and a half chunks return true, true, false.
    job.remaining -= kExportChunkSamples;
    return job.remaining > 0;
}

WavError finishWavRender(WavRender& job, ChipEmulator& chip) {
    // Must follow every beginWavRender, since false from renderWavChunk means either done or
    // failed and job.error tells which.
    if (job.error != WavError::Ok) {
        discardOutput(job.stream);
    } else if (!closeOutput(job.stream)) {
        // An error may show only at the close, so it counts as a failed write.
        job.error = WavError::WriteFailed;
    }
    initialise(chip, job.keptBits);
    return job.error;
}

WavError renderSongToWav(WavStream& stream, int64_t count, uint8_t* buffer, ChipEmulator& chip,
                         const SongImage& song, int outputBits) {
    WavRender job;
    beginWavRender(job, stream, count, chip, outputBits);
    // The condition does all the work, one chunk per call.
    while (renderWavChunk(job, buffer, chip, song)) {
    }
    return finishWavRender(job, chip);
}

const char* wavErrorText(WavError error) {
    switch (error) {
        case WavError::Ok:
            return "No error.";
        case WavError::TooLong:
            return "The song is too long for a WAV file.";
        case WavError::CannotOpen:
            return "The WAV file cannot be created.";
        case WavError::WriteFailed:
            return "Writing the WAV file failed.";
    }
    // Reached only by a number that is none of the enumerators.
    return "Unknown error.";
}
