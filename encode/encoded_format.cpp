// The table of encoded formats: names, extensions and the rates they take.
#include "encode/encoded_format.h"

#include "common/rates.h"

namespace {

// One row of the table. The strings are literals, so the pointers handed out by encodedFormatName
// and encodedFormatExtension stay valid for the whole run and are never freed.
struct FormatEntry {
    EncodedFormat format;
    const char* name;
    const char* extension;
};

constexpr FormatEntry kTable[] = {{EncodedFormat::Wav16, "wav16", "wav"},
                                  {EncodedFormat::Flac, "flac", "flac"},
                                  {EncodedFormat::Ogg, "ogg", "ogg"},
                                  {EncodedFormat::Opus, "opus", "opus"},
                                  {EncodedFormat::Mp3, "mp3", "mp3"}};

const FormatEntry& entryOf(EncodedFormat format) {
    for (const FormatEntry& entry : kTable)
        if (entry.format == format) return entry;
    // A value outside the enumeration falls back to the first row, wav16, so callers can use the
    // reference without a check.
    return kTable[0];
}

}  // namespace

const char* encodedFormatName(EncodedFormat format) {
    return entryOf(format).name;
}

const char* encodedFormatExtension(EncodedFormat format) {
    return entryOf(format).extension;
}

// Compares exactly, case included: "flac" matches, "FLAC" does not. On false, format keeps the
// value it came with.
bool parseEncodedFormat(std::string_view name, EncodedFormat& format) {
    for (const FormatEntry& entry : kTable) {
        if (name != entry.name) continue;
        format = entry.format;
        return true;
    }
    return false;
}

bool formatTakesRate(EncodedFormat format, int rate) {
    // Opus at 44100 has to be turned down here, because the loop below would accept it.
    if (format == EncodedFormat::Opus) return rate == 48000;
    for (int supported : kExportRates)
        if (rate == supported) return true;
    return false;
}

int defaultExportRate(EncodedFormat format) {
    return format == EncodedFormat::Opus ? 48000 : kSampleRate;
}
