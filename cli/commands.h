// The commands of quibrel-cli: their options as parsed from the command line
// and the functions that run them, each returning the exit status.
#pragma once

#include <cstdint>
#include <string>

#include "emulator/chip_emulator.h"

// Emulation settings chosen on the command line, applied through the setters.
struct SettingChoices {
    int waveform = Square;
    int volumeCurve = Logarithm;
    int drumWidth = 8;
};

struct ExportOptions {
    SettingChoices settings;
    std::string song;
    std::string output;
};

struct RenderOptions {
    SettingChoices settings;
    int bits = 16;
    int64_t samples = -1;   // set by --samples
    double seconds = -1.0;  // set by --seconds
    std::string song;
    std::string output;
};

struct InfoOptions {
    std::string song;
};

struct PackOptions {
    std::string member;
    std::string output;
};

int runExport(const ExportOptions& options);
int runRender(const RenderOptions& options);
int runInfo(const InfoOptions& options);
int runPack(const PackOptions& options);

// Shared steps: the setters for the choices; loading a song into the one
// emulator and song image, with the load result's text on standard error.
void applySettings(ChipEmulator& chip, const SettingChoices& settings);
bool loadSongOrReport(const std::string& path, int& exitStatus);
