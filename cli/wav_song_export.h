// One song exported as the classic 8-bit WAV, nothing printed and nothing
// shared: through the classic loader (the Wave Sample's steps after a fresh
// start at 16 bits) or through the formats path and the song player (the
// same bytes for a YM2 or YM3 song). The single export and every batch
// worker run these.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "commands.h"

struct ExportResult {
    int status = 0;       // the exit status this song alone would give
    std::string name;     // the file the failure is about: the song or the output
    std::string failure;  // what went wrong (the reporter makes it printable)
};

// Told how many of a song's samples are written so far.
using ExportProgress = std::function<void(int64_t done, int64_t total)>;

ExportResult exportClassicWav(const std::string& song, const SettingChoices& settings,
                              const std::string& output, const ExportProgress& progress);
ExportResult exportRecordWav(const std::string& song, const SettingChoices& settings,
                             const std::string& output, const ExportProgress& progress);

// A failure's text with the system's reason, else detail, in brackets.
std::string withReason(const char* what, int systemError, const std::string& detail);
