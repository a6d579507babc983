// The encoded export: input conditioned (DC removal, rate conversion) and
// handed to libsndfile, which writes through io/ into the temporary beside
// the target. 16-bit WAV and FLAC take 16-bit samples, rounded and clipped
// here; Vorbis, Opus and MP3 take the floats themselves.
#include "encode/encoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dc_blocker.h"
#include "rate_converter.h"
#include "sndfile_output.h"
#include "tag_text.h"

// State of one running export. It exists from openEncoder until the export is finished or
// abandoned; a null Encoder::parts means that none is running, and the encode and finish calls
// then return WriteFailed.
struct EncoderParts {
    SndfileOutput target;
    SNDFILE* file = nullptr;
    EncodeOptions options;
    int64_t expected = 0;  // output samples the file will hold
    // Counted per channel, like expected, and never above it: both write functions cut their count
    // to what is left.
    int64_t written = 0;
    bool resample = false;
    bool shortOutput = false;  // 16-bit WAV and FLAC
    DcBlocker dc;
    RateConverter converter;
    // Scratch buffers, kept between blocks so that their storage is reused. The samples in work
    // are changed in place.
    std::vector<float> work;
    std::vector<float> converted;
    std::vector<int16_t> shorts;
    float last = 0.0f;  // the last sample written, to pad with (mono)
    int channels = 1;
};

// Defined here, where EncoderParts is complete, because unique_ptr needs the full type to delete
// it.
Encoder::Encoder() = default;
Encoder::Encoder(Encoder&&) noexcept = default;
Encoder& Encoder::operator=(Encoder&&) noexcept = default;
Encoder::~Encoder() {
    abandonEncoder(*this);
}

namespace {

constexpr float kShortScale = 32768.0f;

int sndfileFormat(EncodedFormat format) {
    switch (format) {
        case EncodedFormat::Wav16:
            return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        case EncodedFormat::Flac:
            return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        case EncodedFormat::Ogg:
            return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case EncodedFormat::Opus:
            return SF_FORMAT_OGG | SF_FORMAT_OPUS;
        case EncodedFormat::Mp3:
            return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    // Reached only by a value outside the enumeration; 0 names no format, so sf_format_check in
    // openSndfile turns it down.
    return 0;
}

// Lossy settings for mono chip music: Vorbis at quality 6, Opus at about
// 96 kbit/s, MP3 at variable bit rate, LAME's quality 2.
void setQuality(SNDFILE* file, EncodedFormat format) {
    // libsndfile's scale runs from 0 (best) to 1 (smallest): 0.4 leaves 0.6 of Vorbis's range,
    // quality 6, and 0.2 is step 2 of LAME's ten. WAV and FLAC stay at 0.0 and are sent no
    // command.
    double level = 0.0;
    if (format == EncodedFormat::Ogg) level = 0.4;
    if (format == EncodedFormat::Opus) level = 0.64;
    if (format == EncodedFormat::Mp3) {
        int mode = SF_BITRATE_MODE_VARIABLE;
        sf_command(file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
        level = 0.2;
    }
    if (level > 0.0) sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
}

// Texts go in as the container reads them: UTF-8 for Vorbis comments,
// Latin-1 for WAV's INFO chunk and MP3's ID3 frames; each cut to what the
// format carries, and the cut noted. A text libsndfile refuses fails the export.
bool setTags(SNDFILE* file, EncodedFormat format, const EncodeTags& tags, std::vector<std::string>& notes) {
    const bool latin1 = format == EncodedFormat::Wav16 || format == EncodedFormat::Mp3;
    const struct {
        int kind;
        const std::string* text;
        const char* name;
    } texts[] = {{SF_STR_TITLE, &tags.title, "title"},
                 {SF_STR_ARTIST, &tags.artist, "author"},
                 {SF_STR_COMMENT, &tags.comment, "comment"}};
    for (const auto& [kind, text, name] : texts) {
        if (text->empty()) continue;
        std::string tag = latin1 ? latin1Of(*text) : *text;
        const size_t limit = tagTextLimit(format);
        // The cut follows the conversion, so the limit applies to the bytes actually stored. UTF-8
        // is cut back to the start of a character; in Latin-1 each byte is a character and can be
        // cut anywhere.
        if (cutTagText(tag, limit, !latin1))
            notes.push_back(std::string("the ") + name + " is cut to " + std::to_string(tag.size()) +
                            " of its " + std::to_string(text->size()) + " bytes, as much as " +
                            encodedFormatName(format) + " tags carry");
        if (sf_set_string(file, kind, tag.c_str()) != 0) return false;
    }
    return true;
}

// Ends the export after a failure. The error number and libsndfile's text are copied into the
// encoder first, since abandonEncoder destroys parts; callers must not use their reference to
// parts afterwards. The text is taken only when there is no system error to report.
EncodeError failWrite(Encoder& encoder) {
    EncoderParts& parts = *encoder.parts;
    encoder.systemError = parts.target.output.error;
    if (parts.file != nullptr && encoder.systemError == 0) encoder.detail = sf_strerror(parts.file);
    abandonEncoder(encoder);
    return EncodeError::WriteFailed;
}

// Writes floats in -1..1 (clipped), at most up to the expected length;
// count samples of every channel.
bool writeFloats(EncoderParts& parts, float* samples, size_t count) {
    // Samples beyond the expected length are dropped and still count as success, so a resampler
    // that yields a few too many does not lengthen the file.
    count =
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), parts.expected - parts.written));
    if (count == 0) return true;
    const size_t values = count * static_cast<size_t>(parts.channels);
    for (size_t i = 0; i < values; ++i) samples[i] = std::clamp(samples[i], -1.0f, 1.0f);
    // Stereo keeps no last sample: a single value cannot stand for both channels, so its padding
    // is silence.
    parts.last = parts.channels == 1 ? samples[count - 1] : 0.0f;
    parts.written += static_cast<int64_t>(count);
    if (!parts.shortOutput)
        return sf_writef_float(parts.file, samples, count) == static_cast<sf_count_t>(count);
    parts.shorts.resize(values);
    for (size_t i = 0; i < values; ++i) {
        // Full scale is lopsided in 16 bits: 1.0 scales to 32768 and is clipped to 32767, while
        // -1.0 gives exactly -32768.
        const float scaled = std::nearbyint(samples[i] * kShortScale);
        parts.shorts[i] = static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
    }
    return sf_writef_short(parts.file, parts.shorts.data(), count) == static_cast<sf_count_t>(count);
}

// 16-bit input that needs no conditioning reaches a 16-bit file unchanged.
bool passesThrough(const EncoderParts& parts) {
    return parts.shortOutput && !parts.resample && !parts.options.dcBlock;
}

bool writeShorts(EncoderParts& parts, const int16_t* samples, size_t count) {
    count =
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), parts.expected - parts.written));
    if (count == 0) return true;
    // Kept on the float scale because writeTail pads through writeFloats, which multiplies by
    // kShortScale again and gets the same 16-bit value back.
    parts.last = static_cast<float>(samples[count - 1]) / kShortScale;
    parts.written += static_cast<int64_t>(count);
    return sf_write_short(parts.file, samples, count) == static_cast<sf_count_t>(count);
}

// Conditions the samples in parts.work and writes them.
bool writeWork(EncoderParts& parts) {
    // The offset is removed before the rate conversion because the blocker's pole was computed for
    // the input rate. Its state carries over from block to block, so blocks must arrive in order.
    if (parts.options.dcBlock) blockDc(parts.dc, parts.work.data(), parts.work.size());
    if (!parts.resample)
        return writeFloats(parts, parts.work.data(), parts.work.size() / static_cast<size_t>(parts.channels));
    parts.converted.clear();
    if (!convertRate(parts.converter, parts.work.data(), parts.work.size(), parts.converted)) return false;
    // The converted size is used as the sample count directly: openEncoder allows resampling for
    // mono only.
    return writeFloats(parts, parts.converted.data(), parts.converted.size());
}

// The end of the input: what the resampler still holds, then padding with
// the last sample up to the expected length.
bool writeTail(EncoderParts& parts) {
    if (parts.resample) {
        parts.converted.clear();
        if (!drainRateConverter(parts.converter, parts.converted)) return false;
        if (!writeFloats(parts, parts.converted.data(), parts.converted.size())) return false;
    }
    // Also makes up for a caller that handed in fewer samples than it announced. If nothing was
    // written at all, last is still 0 and the padding is silence.
    if (parts.written >= parts.expected) return true;
    const auto missing = static_cast<size_t>(parts.expected - parts.written);
    parts.work.assign(missing * static_cast<size_t>(parts.channels), parts.last);
    return writeFloats(parts, parts.work.data(), missing);
}

EncodeError openSndfile(Encoder& encoder, const EncodeOptions& options, const EncodeTags& tags) {
    EncoderParts& parts = *encoder.parts;
    SF_INFO info = {};
    info.samplerate = options.rate;
    info.channels = options.channels;
    info.format = sndfileFormat(options.format);
    if (!sf_format_check(&info)) return EncodeError::Unsupported;
    // libsndfile keeps this pointer for its callbacks. It stays good when the Encoder is moved,
    // because parts lives on the heap and only the unique_ptr changes hands.
    parts.file = sf_open_virtual(sndfileOutputIo(), SFM_WRITE, &info, &parts.target);
    if (parts.file == nullptr) {
        // (sf_strerror(nullptr) would read libsndfile's global error: not from a worker thread.)
        encoder.systemError = parts.target.output.error;
        return encoder.systemError != 0 ? EncodeError::WriteFailed : EncodeError::Unsupported;
    }
    // Quality and tags are set before the first sample, while libsndfile can still apply them to
    // the stream and its header.
    setQuality(parts.file, options.format);
    if (!setTags(parts.file, options.format, tags, encoder.notes)) {
        encoder.detail = sf_strerror(parts.file);
        return EncodeError::WriteFailed;
    }
    return EncodeError::Ok;
}

}  // namespace

// Adding half of inputRate before the division rounds to the nearest: 3 samples from 22050 to
// 48000 give (144000 + 11025) / 22050 = 7, where the exact value is 6.53. The 128-bit product
// cannot overflow for any 64-bit count. inputRate must not be 0 unless rate is too; openEncoder
// checks this before it calls.
int64_t encodedSampleCount(int64_t inputSamples, int rate, int inputRate) {
    if (rate == inputRate) return inputSamples;
    const __int128 scaled = static_cast<__int128>(inputSamples) * rate + inputRate / 2;
    return static_cast<int64_t>(scaled / inputRate);
}

EncodeError openEncoder(Encoder& encoder, const std::string& path, int64_t inputSamples,
                        const EncodeOptions& options, const EncodeTags& tags) {
    // An Encoder can be reused: an export still running is given up first, and the results of the
    // last one are cleared.
    abandonEncoder(encoder);
    encoder.systemError = 0;
    encoder.detail.clear();
    encoder.notes.clear();
    if (!formatTakesRate(options.format, options.rate) || inputSamples < 0 || options.inputRate <= 0)
        return EncodeError::BadOptions;
    // Stereo is limited to samples that need no conditioning, since the DC blocker holds the state
    // of one channel and the converter is created for one.
    const bool plainStereo = options.rate == options.inputRate && !options.dcBlock;
    if (options.channels != 1 && (options.channels != 2 || !plainStereo)) return EncodeError::BadOptions;
    encoder.parts = std::make_unique<EncoderParts>();
    EncoderParts& parts = *encoder.parts;
    parts.options = options;
    parts.channels = options.channels;
    parts.expected = encodedSampleCount(inputSamples, options.rate, options.inputRate);
    parts.resample = options.rate != options.inputRate;
    parts.shortOutput = options.format == EncodedFormat::Wav16 || options.format == EncodedFormat::Flac;
    parts.dc = makeDcBlocker(options.inputRate);
    // The converter starts before the output is opened, so a refusal by libsoxr creates no file.
    if (parts.resample &&
        !startRateConverter(parts.converter, options.inputRate, options.rate, encoder.detail)) {
        encoder.parts.reset();
        return EncodeError::Unsupported;
    }
    if (!openOutputFile(parts.target.output, path)) {
        encoder.systemError = parts.target.output.error;
        abandonEncoder(encoder);
        return EncodeError::CannotOpen;
    }
    EncodeError error = openSndfile(encoder, options, tags);
    // The error code, detail and notes live outside parts, so they outlast this cleanup.
    if (error != EncodeError::Ok) abandonEncoder(encoder);
    return error;
}

EncodeError encodeSamples(Encoder& encoder, const int16_t* samples, size_t count) {
    if (!encoder.parts) return EncodeError::WriteFailed;
    EncoderParts& parts = *encoder.parts;
    if (passesThrough(parts))
        return writeShorts(parts, samples, count) ? EncodeError::Ok : failWrite(encoder);
    parts.work.resize(count);
    // Dividing by 32768 maps -32768 to -1.0 and 32767 to just under 1.0. Every 16-bit value is
    // exact as a float, so this step loses nothing.
    for (size_t i = 0; i < count; ++i) parts.work[i] = static_cast<float>(samples[i]) / kShortScale;
    return writeWork(parts) ? EncodeError::Ok : failWrite(encoder);
}

EncodeError encodeFloatSamples(Encoder& encoder, const float* samples, size_t count) {
    if (!encoder.parts) return EncodeError::WriteFailed;
    EncoderParts& parts = *encoder.parts;
    // Copied because the input is const, while filtering and clipping work in place.
    parts.work.assign(samples, samples + count * static_cast<size_t>(parts.channels));
    return writeWork(parts) ? EncodeError::Ok : failWrite(encoder);
}

EncodeError finishEncoder(Encoder& encoder) {
    if (!encoder.parts) return EncodeError::WriteFailed;
    EncoderParts& parts = *encoder.parts;
    if (!writeTail(parts)) return failWrite(encoder);
    // Closing can still write, such as the codec's last data or a corrected header, so
    // output.failed is looked at only afterwards.
    const int closed = sf_close(parts.file);
    // Cleared before any failure path, otherwise abandonEncoder would close the same handle twice.
    parts.file = nullptr;
    if (closed != 0 || parts.target.output.failed) return failWrite(encoder);
    if (!closeOutput(parts.target.output)) return failWrite(encoder);
    stopRateConverter(parts.converter);
    encoder.parts.reset();
    return EncodeError::Ok;
}

// Does nothing when no export is running, so the destructor can call it after a finished or failed
// one, or on a moved-from encoder.
void abandonEncoder(Encoder& encoder) {
    if (!encoder.parts) return;
    EncoderParts& parts = *encoder.parts;
    // Closed before the output is discarded, because sf_close may still write and seek through the
    // callbacks into target.
    if (parts.file != nullptr) sf_close(parts.file);
    parts.file = nullptr;
    if (parts.target.output.file != nullptr || !parts.target.output.temporary.empty())
        discardOutput(parts.target.output);
    stopRateConverter(parts.converter);
    encoder.parts.reset();
}

const char* encodeErrorText(EncodeError error) {
    switch (error) {
        case EncodeError::Ok:
            return "written";
        case EncodeError::BadOptions:
            return "this format cannot be written at this rate";
        case EncodeError::Unsupported:
            return "this format cannot be written by the installed libsndfile";
        case EncodeError::CannotOpen:
            return "cannot be created";
        case EncodeError::WriteFailed:
            return "writing failed";
    }
    // For a value outside the enumeration; the switch has no default, so a compiler can warn when
    // a new enumerator lacks its text.
    return "writing failed";
}
