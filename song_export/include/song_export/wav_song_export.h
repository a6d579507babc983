// One song exported as the classic 8-bit WAV, nothing printed and nothing
// shared: through the classic loader (the Wave Sample's steps after a fresh
// start at 16 bits) or through the formats path and the song player (the
// same bytes for a YM2 or YM3 song). The command line's exports, its batch
// workers and the desktop player's exports run these.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "song_export/song_settings.h"

struct ExportResult {
    int status = 0;          // the exit status this song alone would give
    std::string name;        // the file the failure is about: the song or the output
    std::string failure;     // what went wrong (the front makes it printable)
    bool cancelled = false;  // stopped on request; nothing was written
    // Written, with what was changed to fit the format (a tag text cut), to be said.
    std::vector<std::string> notes{};
};

// Told how many of a song's samples are written so far; returns false to
// stop the export, which then leaves no file and the old one as it was.
using ExportProgress = std::function<bool(int64_t done, int64_t total)>;

ExportResult exportClassicWav(const std::string& song, const SettingChoices& settings,
                              const std::string& output, const ExportProgress& progress);
ExportResult exportRecordWav(const std::string& song, const SettingChoices& settings,
                             const std::string& output, const ExportProgress& progress);

// The result of an export stopped on request.
ExportResult cancelledExport(const std::string& output);
