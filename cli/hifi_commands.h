// The hi-fi engine on the command line: `--engine classic|hifi` on export,
// render and play, the usage rules that keep the two engines' options apart,
// render through the hi-fi engine (with `--rate` and `--float`), and the
// engine started on a song with its refusal in words. Export runs it
// through the encoded exports (export_choices.h, export_job.h). Which engine
// a command takes by default comes from the sound settings (SoundUse).
#pragma once

#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "sound/sound_settings.h"

struct EngineChoices {
    SoundSettings sound;   // the engine and its rate (0: the engine's own): start from defaultSoundSettings
    bool asFloat = false;  // render: 32-bit float samples instead of 16-bit
};

// Adds --engine, its help naming the engine the command takes without it
// (whichByDefault). Once parsed, refuseClassicSettings throws a usage error
// for an option of the classic engine (--waveform, --volume-curve,
// --drum-width, --classic) given with --engine hifi.
CLI::Option* addEngineOption(CLI::App& command, SoundEngine& engine, const std::string& whichByDefault);
void refuseClassicSettings(CLI::App& command);
// Adds --machine, --stereo and --separation; refuseHifiSettings throws a
// usage error for any of them given with the classic engine.
void addMachineOptions(CLI::App& command, SoundSettings& sound);
void refuseHifiSettings(CLI::App& command);

// Adds --engine, --rate and --float to render, whose --bits is then
// required with the classic engine only, with the usage rules.
void addRenderEngineOptions(CLI::App& command, EngineChoices& choices, const RenderOptions& options);

// Adds --engine and --rate to play, with the same usage rules.
void addPlayEngineOptions(CLI::App& command, EngineChoices& choices);

// render --engine hifi: raw mono samples at the chosen rate (16-bit signed
// or 32-bit float, little-endian), looping through the song's end.
int runHifiRender(const RenderOptions& options, const EngineChoices& choices);
