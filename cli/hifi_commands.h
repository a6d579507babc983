// The hi-fi engine on the command line: `--engine hifi` (with `--rate` and,
// for render, `--float`) on export and render, the usage rules that keep
// the two engines' options apart, and the commands that run it. The classic
// engine stays the default; none of this changes what it writes.
#pragma once

#include <cstdint>

#include <CLI/CLI.hpp>

#include "commands.h"

enum class Engine { Classic, Hifi };

struct EngineChoices {
    Engine engine = Engine::Classic;
    uint32_t rate = 44100;  // the hi-fi engine's output rate
    bool asFloat = false;   // render: 32-bit float samples instead of 16-bit
};

// Adds --engine and --rate to export; --engine, --rate and --float to render
// (whose --bits is then required with the classic engine only). After
// parsing, a combination that mixes the engines is a usage error.
void addExportEngineOptions(CLI::App& command, EngineChoices& choices);
void addRenderEngineOptions(CLI::App& command, EngineChoices& choices, const RenderOptions& options);

// The commands through the hi-fi engine: render writes raw mono samples at
// the chosen rate (16-bit signed or 32-bit float, little-endian), looping
// through the song's end; export writes one pass as a 16-bit mono WAV file.
int runHifiRender(const RenderOptions& options, const EngineChoices& choices);
int runHifiExport(const ExportOptions& options, const EngineChoices& choices);

// Starts the hi-fi engine on a song, or reports on standard error why it
// cannot play it (exit status kExitHifiRefused).
struct HifiSongPlayer;
bool startHifiOrReport(HifiSongPlayer& player, const SongRecord& song, const std::string& path, uint32_t rate,
                       int& exitStatus);
