// The encoded export end to end through libsndfile: every format at every
// rate it takes gives a mono file of the expected length and rate holding
// the input's sound; 16-bit input reaches 16-bit files unchanged; DC removal
// starts and ends at zero without clipping; tags come back; a failed or
// abandoned export leaves no file and the old target as it was.
#include <sndfile.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "encode/encoder.h"
#include "encode/tag_text.h"
#include "tests/encode/test_signals.h"

namespace {

// Drives the encoder through open, encode and finish, then judges the file by reading it back with
// decodeFile. Whole exports go through encodeAll, while tests that need one step alone (float
// input, an unfinished encoder, a refused open) call the encoder functions directly. Expected
// lengths, levels and frequencies are worked out from the synthetic input, so no reference files
// are needed. Parameterised fixtures repeat the same checks over formats and rates. A
// ScratchFolder keeps the files of one test or loop pass apart, and its listing shows whether a
// stray file was left behind.
struct FormatRate {
    EncodedFormat format;
    int rate;
};

// Becomes part of the test's name, where GoogleTest takes only letters, digits and underscores and
// wants no duplicates; format plus rate keeps the cases apart.
std::string nameOf(const FormatRate& case_) {
    return std::string(encodedFormatName(case_.format)) + "_" + std::to_string(case_.rate);
}

// Writes samples in uneven blocks, as a caller's chunks would come.
EncodeError encodeAll(const std::string& path, const std::vector<int16_t>& samples,
                      const EncodeOptions& options, const EncodeTags& tags = {}) {
    // Local on purpose: when an error returns early without a finish, the destructor abandons the
    // export.
    Encoder encoder;
    // The total length is declared up front, before any sample is passed.
    EncodeError error = openEncoder(encoder, path, static_cast<int64_t>(samples.size()), options, tags);
    // The first error ends the loop. 33075 samples, for example, go in as four blocks of 7001 and
    // a last one of 5071.
    for (size_t at = 0; error == EncodeError::Ok && at < samples.size(); at += 7001) {
        const size_t count = std::min<size_t>(7001, samples.size() - at);
        error = encodeSamples(encoder, samples.data() + at, count);
    }
    // Finishing happens only after every block was taken; otherwise the earlier error is returned,
    // so the caller sees the first failure.
    return error == EncodeError::Ok ? finishEncoder(encoder) : error;
}

// Dividing by 32768 is exact in a float for every 16-bit value (-32768 becomes -1.0, 24000 becomes
// 0.732421875), which is what lets lossless tests compare with EXPECT_EQ instead of a tolerance.
std::vector<float> asFloats(const std::vector<int16_t>& samples) {
    std::vector<float> out;
    for (int16_t sample : samples) out.push_back(sample / 32768.0f);
    return out;
}

class EveryFormatAndRate : public testing::TestWithParam<FormatRate> {};

// Holds for lossy formats too, so it compares length, frequency and level rather than single
// samples.
TEST_P(EveryFormatAndRate, GivesTheExpectedLengthRateChannelsAndSound) {
    const FormatRate c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file(std::string("song.") + encodedFormatExtension(c.format));
    const int64_t count = 33075;  // 1.5 s at 22050 Hz
    const std::vector<int16_t> sine = sineSamples(1000.0, 16000.0, 22050, count);
    ASSERT_EQ(encodeAll(path, sine, {c.format, c.rate, false}), EncodeError::Ok);
    // Cutting off the folder and its slash leaves the bare file name. It must be the only entry,
    // so a temporary left after the finish fails here.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{path.substr(folder.path.size() + 1)});

    const DecodedFile decoded = decodeFile(path);
    ASSERT_TRUE(decoded.opened);
    EXPECT_EQ(decoded.rate, c.rate);
    EXPECT_EQ(decoded.channels, 1);
    // The exact length is required even of lossy formats: 33075 samples at 22050 Hz must come back
    // as 66150 at 44100 Hz or 72000 at 48000 Hz, with no codec padding left over.
    EXPECT_EQ(static_cast<int64_t>(decoded.samples.size()), encodedSampleCount(count, c.rate));
    // The middle of the file: a 1 kHz tone at the input's level.
    const size_t from = decoded.samples.size() / 4, to = 3 * decoded.samples.size() / 4;
    EXPECT_NEAR(crossingFrequency(decoded.samples, c.rate, from, to), 1000.0, 2.0);
    // A sine's RMS is its peak over the square root of two, here 0.488 / 1.414 = 0.345. Half a
    // decibel allows about 6 percent either way.
    EXPECT_NEAR(20.0 * std::log10(rms(decoded.samples, from, to) / (16000.0 / 32768.0 / std::sqrt(2.0))), 0.0,
                0.5);
}

// A fixture of its own, so that sample-by-sample comparison is instantiated only for formats that
// store samples without loss.
class LosslessFormatAndRate : public testing::TestWithParam<FormatRate> {};

TEST_P(LosslessFormatAndRate, KeepsTheSignalExactlyOrToTheResamplersPrecision) {
    const FormatRate c = GetParam();
    ScratchFolder folder;
    // No extension here: the format comes from the options, and libsndfile recognises the file by
    // its content.
    const std::string path = folder.file("song");
    const int64_t count = 22050;
    ASSERT_EQ(encodeAll(path, sineSamples(1000.0, 16000.0, 22050, count), {c.format, c.rate, false}),
              EncodeError::Ok);
    const DecodedFile decoded = decodeFile(path);
    // The same tone is generated afresh at the output rate. Both start at phase zero on sample 0,
    // so a delay left in by the resampler would show up as a difference, not only a wrong level.
    const std::vector<float> expected =
        asFloats(sineSamples(1000.0, 16000.0, c.rate, encodedSampleCount(count, c.rate)));
    // At the input's own rate nothing is resampled, so every sample and the length must match
    // exactly.
    if (c.rate == 22050) {
        EXPECT_EQ(decoded.samples, expected);
    } else {
        // Away from the edges, where the resampler sees the tone start and stop:
        // within 16-bit rounding and the passband ripple of libsoxr's high quality
        // setting (about -73 dB here).
        const double difference = rmsDifference(decoded.samples, expected, 1000);
        // The error is taken relative to the tone's own level; -70 dB means a ratio of about
        // 0.0003.
        EXPECT_LT(20.0 * std::log10(difference / rms(expected, 1000, expected.size() - 1000)), -70.0);
    }
}

// Opus appears at 48000 Hz only, since the encoder refuses it at other rates tested below. A
// format or rate added to the encoder needs its own line here to be covered.
INSTANTIATE_TEST_SUITE_P(
    Encoder, EveryFormatAndRate,
    testing::Values(FormatRate{EncodedFormat::Wav16, 22050}, FormatRate{EncodedFormat::Wav16, 44100},
                    FormatRate{EncodedFormat::Wav16, 48000}, FormatRate{EncodedFormat::Flac, 22050},
                    FormatRate{EncodedFormat::Flac, 44100}, FormatRate{EncodedFormat::Flac, 48000},
                    FormatRate{EncodedFormat::Ogg, 22050}, FormatRate{EncodedFormat::Ogg, 44100},
                    FormatRate{EncodedFormat::Ogg, 48000}, FormatRate{EncodedFormat::Opus, 48000},
                    FormatRate{EncodedFormat::Mp3, 22050}, FormatRate{EncodedFormat::Mp3, 44100},
                    FormatRate{EncodedFormat::Mp3, 48000}),
    [](const testing::TestParamInfo<FormatRate>& info) { return nameOf(info.param); });

INSTANTIATE_TEST_SUITE_P(Encoder, LosslessFormatAndRate,
                         testing::Values(FormatRate{EncodedFormat::Wav16, 22050},
                                         FormatRate{EncodedFormat::Wav16, 44100},
                                         FormatRate{EncodedFormat::Flac, 22050},
                                         FormatRate{EncodedFormat::Flac, 48000}),
                         [](const testing::TestParamInfo<FormatRate>& info) { return nameOf(info.param); });

TEST(Encoder, FloatInputGivesTheSameSamplesAsSixteenBitInput) {
    ScratchFolder folder;
    // Values at both -32768 and 24000 check that the float path maps full negative scale back to
    // the lowest 16-bit value.
    const std::vector<int16_t> square = chipSquare(50, 24000, 5000);
    const std::vector<float> floats = asFloats(square);
    Encoder encoder;
    ASSERT_EQ(openEncoder(encoder, folder.file("f.wav"), 5000, {EncodedFormat::Wav16, 22050, false}, {}),
              EncodeError::Ok);
    ASSERT_EQ(encodeFloatSamples(encoder, floats.data(), floats.size()), EncodeError::Ok);
    ASSERT_EQ(finishEncoder(encoder), EncodeError::Ok);
    // The floats are exact 16-bit steps, so converting them to 16 bits and reading them back must
    // change nothing.
    EXPECT_EQ(decodeFile(folder.file("f.wav")).samples, floats);
}

// Samples already at the output rate (the hi-fi engine's) are written as
// they come: no conversion, the same length, 16-bit files holding the
// floats rounded; a lossy file keeps the tone at its frequency.
TEST(Encoder, InputAtTheOutputRateIsNotConverted) {
    for (const int rate : {44100, 48000}) {
        ScratchFolder folder;
        // Half a second of tone, already made at the rate the file will have.
        const std::vector<float> floats = asFloats(sineSamples(997.0, 12000.0, rate, rate / 2));
        for (const EncodedFormat format : {EncodedFormat::Wav16, EncodedFormat::Flac, EncodedFormat::Ogg}) {
            const std::string path = folder.file(std::string("in.") + encodedFormatExtension(format));
            EncodeOptions options{format, rate, false};
            // Equal input and output rates are what turn the conversion off; the rate in the
            // options above is only the output's.
            options.inputRate = rate;
            Encoder encoder;
            ASSERT_EQ(openEncoder(encoder, path, static_cast<int64_t>(floats.size()), options, {}),
                      EncodeError::Ok);
            ASSERT_EQ(encodeFloatSamples(encoder, floats.data(), floats.size()), EncodeError::Ok);
            ASSERT_EQ(finishEncoder(encoder), EncodeError::Ok);
            const DecodedFile decoded = decodeFile(path);
            EXPECT_EQ(decoded.rate, rate);
            ASSERT_EQ(decoded.samples.size(), floats.size()) << encodedFormatName(format);
            // Ogg is lossy, so only the length and the tone's frequency can be held to, leaving
            // 1000 samples out at each end.
            if (format == EncodedFormat::Ogg) {
                EXPECT_NEAR(crossingFrequency(decoded.samples, rate, 1000, floats.size() - 1000), 997.0, 2.0);
            } else {
                EXPECT_EQ(decoded.samples, floats) << encodedFormatName(format) << " " << rate;
            }
        }
    }
    // The arguments are the count, the output rate and then the input rate; equal rates give the
    // count back.
    EXPECT_EQ(encodedSampleCount(1000, 48000, 48000), 1000);
    EXPECT_EQ(encodedSampleCount(441, 22050, 44100), 221);  // 220.5 rounds up
}

// Silence at the chip's floor, a loud square, silence again.
std::vector<int16_t> squareBetweenSilences() {
    // At 22050 Hz this is 0.2 s of silence, 1 s of square and 1 s of silence, so the square runs
    // from 0.2 s to 1.2 s. The window measured in the DC test depends on these lengths.
    std::vector<int16_t> samples(4410, -32768);
    const std::vector<int16_t> square = chipSquare(100, 24000, 22050);
    samples.insert(samples.end(), square.begin(), square.end());
    samples.insert(samples.end(), 22050, -32768);
    return samples;
}

TEST(Encoder, DcRemovalStartsAndEndsAtZeroCentresTheSoundAndNeverClips) {
    for (int rate : {22050, 44100}) {
        ScratchFolder folder;
        const std::string path = folder.file("dc.flac");
        ASSERT_EQ(encodeAll(path, squareBetweenSilences(), {EncodedFormat::Flac, rate, true}),
                  EncodeError::Ok);
        const std::vector<float> out = decodeFile(path).samples;
        ASSERT_FALSE(out.empty());
        // The input begins at -32768, so an exact zero shows that the offset is already gone at
        // the first sample, with no jump from full scale.
        EXPECT_EQ(out.front(), 0.0f) << rate;
        EXPECT_LT(std::fabs(out.back()), 0.001f) << rate;
        float peak = 0.0f;
        for (float sample : out) peak = std::max(peak, std::fabs(sample));
        EXPECT_LT(peak, 0.999f) << rate;  // the square's whole swing, halved: no clipping
        // Half a second into the square: centred, at half the swing's level.
        const size_t from = static_cast<size_t>(rate) * 7 / 10, to = static_cast<size_t>(rate) * 11 / 10;
        double mean = 0.0;
        for (size_t i = from; i < to; ++i) mean += out[i];
        EXPECT_NEAR(mean / static_cast<double>(to - from), 0.0, 0.01) << rate;
        // A centred square's RMS equals its amplitude. The swing is 56768 / 32768 = 1.732, half of
        // that is the amplitude, and the halved output level makes it 0.433.
        EXPECT_NEAR(rms(out, from, to), (24000.0 + 32768.0) / 32768.0 / 4.0, 0.01) << rate;
    }
}

TEST(Encoder, WithoutDcRemovalTheOffsetStays) {
    ScratchFolder folder;
    // The counterpart of the test above: with the flag off, the silent floor must come through as
    // -1.0 at both ends.
    ASSERT_EQ(encodeAll(folder.file("o.wav"), squareBetweenSilences(), {EncodedFormat::Wav16, 22050, false}),
              EncodeError::Ok);
    const std::vector<float> out = decodeFile(folder.file("o.wav")).samples;
    EXPECT_EQ(out.front(), -1.0f);
    EXPECT_EQ(out.back(), -1.0f);
}

class TaggedFormat : public testing::TestWithParam<EncodedFormat> {};

// Title, Artist and Comment as exiftool (another program's reader) sees
// them; empty when exiftool is not installed.
std::vector<std::string> exiftoolTags(const std::string& path) {
    // Only the shell's exit status matters here; a non-zero one means the tool was not found.
    if (std::system("command -v exiftool >/dev/null 2>&1") != 0) return {};
    std::FILE* pipe =
        popen(("exiftool -f -s3 -Title -Artist -Comment '" + path + "' 2>/dev/null").c_str(), "r");
    // With -s3 the tool prints bare values, and -f prints a line even for a missing tag, so the
    // three entries keep their order and places.
    std::vector<std::string> tags;
    char line[512];
    // A failed popen skips the loop and gives an empty list, which the caller treats like a
    // missing tool.
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
        tags.emplace_back(line);
        // fgets keeps the line end, which would spoil the comparison.
        if (!tags.back().empty() && tags.back().back() == '\n') tags.back().pop_back();
    }
    if (pipe != nullptr) pclose(pipe);
    return tags;
}

TEST_P(TaggedFormat, TheSongsTextsComeBackAsTags) {
    ScratchFolder folder;
    const EncodedFormat format = GetParam();
    const std::string path = folder.file(std::string("tagged.") + encodedFormatExtension(format));
    // The accented letters all exist in Latin-1, so even the WAV file can hold them without loss.
    const EncodeTags tags = {"Tëst Sông", "Ä Composer", "Ripped from a chip, 1989"};
    ASSERT_EQ(encodeAll(path, chipSquare(40, 8000, 11025), {format, defaultExportRate(format), false}, tags),
              EncodeError::Ok);
    // libsndfile reads MP3 files through mpg123 but not their ID3 comments,
    // and gives a WAV file's INFO texts as stored: Latin-1.
    if (format == EncodedFormat::Wav16) {
        const DecodedFile decoded = decodeFile(path);
        EXPECT_EQ(decoded.title, "T\xEBst S\xF4ng");
        EXPECT_EQ(decoded.artist, "\xC4 Composer");
    } else if (format != EncodedFormat::Mp3) {
        const DecodedFile decoded = decodeFile(path);
        // These formats hand the UTF-8 bytes back unchanged, so they are compared with the input
        // directly.
        EXPECT_EQ(decoded.title, tags.title);
        EXPECT_EQ(decoded.artist, tags.artist);
        EXPECT_EQ(decoded.comment, tags.comment);
    }
    const std::vector<std::string> seen = exiftoolTags(path);
    // The libsndfile checks have already run by now; the skip only drops the second reader. For
    // MP3 that reader is the only check of the tags.
    if (seen.empty()) GTEST_SKIP() << "exiftool not installed";
    EXPECT_EQ(seen, (std::vector<std::string>{tags.title, tags.artist, tags.comment}));
}

// Taken from the encoder's own list, so a format added there is tested here without a change.
INSTANTIATE_TEST_SUITE_P(Encoder, TaggedFormat, testing::ValuesIn(kEncodedFormats),
                         [](const testing::TestParamInfo<EncodedFormat>& info) {
                             return std::string(encodedFormatName(info.param));
                         });

TEST(Encoder, TagTextsInLatin1) {
    const std::pair<std::string, std::string> cases[] = {
        {"Plain ASCII 1989", "Plain ASCII 1989"},
        {"T\xC3\xABst \xC3\x84", "T\xEBst \xC4"},      // two-byte sequences in Latin-1
        {"\xE6\x97\xA5\xE6\x9C\xAC song", "?? song"},  // beyond Latin-1
        {"\xF0\x9F\x8E\xB5", "?"},                     // four bytes, one character
        {"bad \xFF\xC3 end\xC3", "bad ?? end?"},       // not UTF-8, cut short
        {"\xC2\x85\xC2\xA0", "\x85\xA0"},
    };
    // Each character that does not fit becomes one question mark, whatever its byte count. A
    // broken lead byte costs only itself: in the fifth case the space after C3 survives.
    for (const auto& [utf8, latin1] : cases) EXPECT_EQ(latin1Of(utf8), latin1) << utf8;
}

void writeText(const std::string& path, const std::string& text) {
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // closed before the next step.
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream-buffer iterators copy raw bytes, whitespace included; a file that cannot be opened
    // reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Encoder, AnAbandonedExportLeavesTheOldFileAndNoTemporary) {
    for (EncodedFormat format : kEncodedFormats) {
        ScratchFolder folder;
        const std::string path = folder.file("old.out");
        writeText(path, "the old file");
        {
            // Declared in an inner block so that its destructor has run before the folder is
            // inspected.
            Encoder encoder;
            ASSERT_EQ(openEncoder(encoder, path, 44100, {format, defaultExportRate(format), false}, {}),
                      EncodeError::Ok);
            // 20000 of the 44100 declared samples, so the export is under way but incomplete.
            const std::vector<int16_t> part = chipSquare(60, 9000, 20000);
            ASSERT_EQ(encodeSamples(encoder, part.data(), part.size()), EncodeError::Ok);
            // Destroyed unfinished, as when a batch worker gives up.
        }
        // The old text must still be there, so the encoder may not touch the target before a
        // successful finish.
        EXPECT_EQ(readText(path), "the old file") << encodedFormatName(format);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"old.out"});
    }
}

TEST(Encoder, AFinishedExportReplacesTheOldFile) {
    ScratchFolder folder;
    const std::string path = folder.file("song.flac");
    writeText(path, "the old file");
    ASSERT_EQ(encodeAll(path, chipSquare(60, 9000, 2000), {EncodedFormat::Flac, 22050, false}),
              EncodeError::Ok);
    // At 22050 Hz the length stays 2000, which shows that the audio took the old text's place.
    EXPECT_EQ(decodeFile(path).samples.size(), 2000u);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"song.flac"});
}

TEST(Encoder, FailuresAreReportedWithTheSystemsReason) {
    ScratchFolder folder;
    Encoder encoder;
    EXPECT_EQ(
        openEncoder(encoder, folder.file("missing/song.flac"), 10, {EncodedFormat::Flac, 22050, false}, {}),
        EncodeError::CannotOpen);
    // The folder "missing" does not exist, so the system's own code must be kept beside the
    // general error.
    EXPECT_EQ(encoder.systemError, ENOENT);
    for (EncodedFormat format : kEncodedFormats) {
        // A full device: the failure shows by the finish at the latest.
        const std::vector<int16_t> samples = chipSquare(60, 9000, 88200);
        // On Linux this device opens but fails writes for lack of space. Which step notices
        // depends on buffering, so encodeAll's first error is checked instead of a particular
        // call.
        EXPECT_EQ(encodeAll("/dev/full", samples, {format, defaultExportRate(format), false}),
                  EncodeError::WriteFailed)
            << encodedFormatName(format);
    }
}

TEST(Encoder, ARateTheFormatDoesNotTakeIsRefusedBeforeAnythingIsWritten) {
    ScratchFolder folder;
    // One encoder serves every attempt, so a refused open must leave it fit for another.
    Encoder encoder;
    for (int rate : {22050, 44100, 32000})
        EXPECT_EQ(openEncoder(encoder, folder.file("x.opus"), 10, {EncodedFormat::Opus, rate, false}, {}),
                  EncodeError::BadOptions);
    EXPECT_EQ(openEncoder(encoder, folder.file("x.flac"), 10, {EncodedFormat::Flac, 96000, false}, {}),
              EncodeError::BadOptions);
    // Not even a temporary may appear: the options have to be checked before a file is created.
    EXPECT_TRUE(folder.entries().empty());
}

}  // namespace
