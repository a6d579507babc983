// WAV export: header, then the whole song rendered at 8 bits in chunks of
// kExportChunkSamples, then the emulator back at the caller's output width.
// Every write and the close are checked; a failed export leaves no file.
#include "audio/wav_export.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "emulator/frame_interpreter.h"

namespace {

void putLittleEndian(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Closes the stream and, unless it is a device, deletes what was written.
void discardStream(WavStream& stream) {
    if (stream.file != nullptr) std::fclose(stream.file);
    stream.file = nullptr;
    if (stream.removable) std::remove(stream.path.c_str());
}

}  // namespace

int64_t wavSampleCount(const SongImage& song) {
    return static_cast<int64_t>(frameCount(song)) * kSampleRate / kFrameRate;
}

void fillWavHeader(uint8_t header[kWavHeaderBytes], uint32_t count) {
    std::memcpy(header, "RIFF", 4);
    putLittleEndian(header + 4, count + 36, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    putLittleEndian(header + 16, 16, 4);  // format chunk size
    putLittleEndian(header + 20, 1, 2);   // PCM
    putLittleEndian(header + 22, 1, 2);   // mono
    putLittleEndian(header + 24, kSampleRate, 4);
    putLittleEndian(header + 28, kSampleRate, 4);  // bytes per second
    putLittleEndian(header + 32, 1, 2);            // block alignment
    putLittleEndian(header + 34, 8, 2);            // bits per sample
    std::memcpy(header + 36, "data", 4);
    putLittleEndian(header + 40, count, 4);
}

WavError writeWavHeader(const char* path, int64_t count, WavStream& stream) {
    stream = WavStream{};
    // A length the header cannot state would make a corrupt file: refuse it
    // before anything is created.
    if (count < 0 || count > kMaxWavSamples) return WavError::TooLong;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return WavError::CannotOpen;
    stream = WavStream{file, path, isRegularFile(path)};
    uint8_t header[kWavHeaderBytes];
    fillWavHeader(header, static_cast<uint32_t>(count));
    if (std::fwrite(header, 1, kWavHeaderBytes, file) != kWavHeaderBytes) {
        discardStream(stream);
        return WavError::WriteFailed;
    }
    return WavError::Ok;
}

void beginWavRender(WavRender& job, WavStream& stream, int64_t count, ChipEmulator& chip, int& outputBits) {
    job = WavRender{};
    job.stream = stream;
    stream = WavStream{};
    job.remaining = count;
    job.keptBits = outputBits;
    if (job.stream.file == nullptr) job.error = WavError::CannotOpen;
    outputBits = 8;
    initialise(chip, 8);
}

bool renderWavChunk(WavRender& job, uint8_t* buffer, ChipEmulator& chip, const SongImage& song) {
    if (job.remaining <= 0 || job.error != WavError::Ok) return false;
    int count = static_cast<int>(std::min<int64_t>(job.remaining, kExportChunkSamples));
    render(chip, song, buffer, count);
    if (std::fwrite(buffer, 1, count, job.stream.file) != static_cast<size_t>(count)) {
        job.error = WavError::WriteFailed;
        return false;
    }
    job.remaining -= kExportChunkSamples;
    return job.remaining > 0;
}

WavError finishWavRender(WavRender& job, ChipEmulator& chip, int& outputBits) {
    if (job.error != WavError::Ok) {
        discardStream(job.stream);
    } else if (std::fclose(job.stream.file) != 0) {
        job.stream.file = nullptr;
        if (job.stream.removable) std::remove(job.stream.path.c_str());
        job.error = WavError::WriteFailed;
    }
    job.stream.file = nullptr;
    outputBits = job.keptBits;
    initialise(chip, outputBits);
    return job.error;
}

WavError renderSongToWav(WavStream& stream, int64_t count, uint8_t* buffer, ChipEmulator& chip,
                         const SongImage& song, int& outputBits) {
    WavRender job;
    beginWavRender(job, stream, count, chip, outputBits);
    while (renderWavChunk(job, buffer, chip, song)) {
    }
    return finishWavRender(job, chip, outputBits);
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
    return "Unknown error.";
}
