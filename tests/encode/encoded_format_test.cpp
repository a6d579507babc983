// The format table: names and extensions both ways, the rates each takes,
// and the output length of a rate change.
#include <gtest/gtest.h>

#include "encode/encoded_format.h"
#include "encode/encoder.h"

namespace {

TEST(EncodedFormat, NamesExtensionsAndRates) {
    struct Row {
        const char* name;
        const char* extension;
        int defaultRate;
        bool takes22050, takes44100, takes48000;
    };
    const Row rows[] = {{"wav16", "wav", 22050, true, true, true},
                        {"flac", "flac", 22050, true, true, true},
                        {"ogg", "ogg", 22050, true, true, true},
                        {"opus", "opus", 48000, false, false, true},
                        {"mp3", "mp3", 22050, true, true, true}};
    for (const Row& row : rows) {
        EncodedFormat format;
        ASSERT_TRUE(parseEncodedFormat(row.name, format)) << row.name;
        EXPECT_STREQ(encodedFormatName(format), row.name);
        EXPECT_STREQ(encodedFormatExtension(format), row.extension);
        EXPECT_EQ(defaultExportRate(format), row.defaultRate);
        EXPECT_EQ(formatTakesRate(format, 22050), row.takes22050) << row.name;
        EXPECT_EQ(formatTakesRate(format, 44100), row.takes44100) << row.name;
        EXPECT_EQ(formatTakesRate(format, 48000), row.takes48000) << row.name;
        EXPECT_FALSE(formatTakesRate(format, 96000));
    }
    EncodedFormat format;
    for (const char* wrong : {"wav", "WAV16", "", "flac ", "vorbis"})
        EXPECT_FALSE(parseEncodedFormat(wrong, format));
}

TEST(EncodedFormat, OutputLengthOfARateChange) {
    EXPECT_EQ(encodedSampleCount(441, 22050), 441);
    EXPECT_EQ(encodedSampleCount(441, 44100), 882);
    EXPECT_EQ(encodedSampleCount(441, 48000), 960);
    EXPECT_EQ(encodedSampleCount(1, 48000), 2);  // 2.18 rounds down
    EXPECT_EQ(encodedSampleCount(3, 48000), 7);  // 6.53 rounds up
    EXPECT_EQ(encodedSampleCount(0, 44100), 0);
    // A song of 9,739,154 frames (the most a WAV file holds) without overflow.
    EXPECT_EQ(encodedSampleCount(9739154ll * 441, 48000), 9739154ll * 960);
}

}  // namespace
