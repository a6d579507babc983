// The encoded formats an export can be written in, by the names users type,
// with their file extensions and the output rates each can take.
#pragma once

#include <string>
#include <string_view>

enum class EncodedFormat : int { Wav16 = 0, Flac = 1, Ogg = 2, Opus = 3, Mp3 = 4 };

inline constexpr EncodedFormat kEncodedFormats[] = {
    EncodedFormat::Wav16, EncodedFormat::Flac, EncodedFormat::Ogg, EncodedFormat::Opus, EncodedFormat::Mp3};

// The output rates an export can ask for; the chip renders at the first.
inline constexpr int kExportRates[] = {22050, 44100, 48000};

// "wav16", "flac", "ogg", "opus", "mp3": the name on the command line.
const char* encodedFormatName(EncodedFormat format);
// "wav", "flac", "ogg", "opus", "mp3": the file name extension, without the dot.
const char* encodedFormatExtension(EncodedFormat format);
// The format of a name; false for a name that is none of them.
bool parseEncodedFormat(std::string_view name, EncodedFormat& format);

// Opus streams run at 48000 Hz only; every other format at any export rate.
bool formatTakesRate(EncodedFormat format, int rate);
// The rate used when none is asked for: the chip's own, or 48000 for Opus.
int defaultExportRate(EncodedFormat format);
