// The export command beyond the classic Wave Sample: an encoded format, an
// output rate, DC removal, the hi-fi engine (the default of an encoded
// format), and batch conversion of songs and folders into a folder on every
// core. The classic export (one song, one file, none of these options) runs
// exactly as before.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "hifi_commands.h"

struct ExportChoices {
    std::vector<std::string> files;  // SONG OUT.wav; with --output-dir, songs and folders
    std::string format;              // empty: the classic 8-bit WAV (with --engine hifi: wav16)
    int rate = 0;                    // 0: the format's own default (the hi-fi engine's: kDefaultHifiRate)
    bool dcBlock = false;
    // The engine (unless chosen, the default for the export asked: encoded or
    // the plain WAV); its rate follows from the format and `rate`.
    SoundSettings sound = defaultSoundSettings(SoundUse::RawSamples);
    std::string outputDir;  // set: a batch
    int jobs = 0;           // 0: one per core the program may use
};

// The positional files and the options above, with their usage rules.
void addExportChoices(CLI::App& command, ExportChoices& choices);
// Runs the export the choices describe; returns the exit status.
int runExportChoices(ExportOptions& options, const ExportChoices& choices);
