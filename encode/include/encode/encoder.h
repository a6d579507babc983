// An encoded export in progress: mono PCM blocks at the chip's rate or the
// hi-fi engine's (16-bit signed, or float in -1..1) go in; a 16-bit WAV, FLAC, Ogg Vorbis, Ogg
// Opus or MP3 file at the asked rate comes out, with the song's texts as
// tags. The file is written beside its target and takes its place only when
// finished (io/): a failure or an interruption leaves no half file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "encode/encoded_format.h"

struct EncodeOptions {
    EncodedFormat format = EncodedFormat::Flac;
    int rate = 22050;      // one of kExportRates that the format takes
    bool dcBlock = false;  // remove the chip's constant offset (see below)
    // The rate of the samples handed in: the classic chip's 22050 Hz, or
    // the hi-fi engine's own output rate (then equal to rate: no conversion).
    int inputRate = 22050;
    // 1, or 2 interleaved (left, right): float input at the output's rate
    // only, without DC removal.
    int channels = 1;
};

// The song's texts, UTF-8; an empty text writes no tag.
struct EncodeTags {
    std::string title;
    std::string artist;
    std::string comment;
};

enum class EncodeError : int {
    Ok = 0,
    BadOptions = 1,   // a rate the format does not take
    Unsupported = 2,  // the installed libsndfile cannot write this format
    CannotOpen = 3,   // the target cannot be created
    WriteFailed = 4,  // a write, the encoder or the close failed; no partial file is left
};

struct EncoderParts;

struct Encoder {
    std::unique_ptr<EncoderParts> parts;
    int systemError = 0;  // the system's error number of a failed write, 0 if none
    std::string detail;   // the encoding library's words for a failure, if it gave any
    // What the export changed to fit the format (a tag text cut), to be said.
    std::vector<std::string> notes;

    Encoder();
    Encoder(Encoder&&) noexcept;
    Encoder& operator=(Encoder&&) noexcept;
    ~Encoder();  // an encoder never finished is abandoned
};

// The number of output samples that inputSamples at inputRate become at
// rate (rounded to the nearest).
int64_t encodedSampleCount(int64_t inputSamples, int rate, int inputRate = 22050);

// Opens path for an export of inputSamples samples at options.inputRate
// (the output holds encodedSampleCount of them, whatever the resampler's
// delay).
//
// Without resampling or DC removal, 16-bit input reaches a 16-bit WAV or
// FLAC file unchanged. With dcBlock, a high-pass at 5 Hz starting from the
// first sample takes the chip's offset out (its silence sits at the bottom
// of the range) and the level is halved, so that the offset's swing never
// clips: the file starts and ends at zero and other players do not click.
EncodeError openEncoder(Encoder& encoder, const std::string& path, int64_t inputSamples,
                        const EncodeOptions& options, const EncodeTags& tags);

EncodeError encodeSamples(Encoder& encoder, const int16_t* samples, size_t count);
// count samples of every channel (count x channels values).
EncodeError encodeFloatSamples(Encoder& encoder, const float* samples, size_t count);

// Drains the resampler, closes the encoder and puts the file in its place.
EncodeError finishEncoder(Encoder& encoder);
// Gives the export up: no file is left, an old target stays as it was.
void abandonEncoder(Encoder& encoder);

// The user-facing text of a result.
const char* encodeErrorText(EncodeError error);
