// quibrel-cli: exports, renders, inspects and packs YM songs with the same
// emulator and loader as the desktop program. This file holds the command
// line: the subcommands, their options and the usage errors.
#include <csignal>
#include <cstdio>
#include <map>
#include <string>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "export_choices.h"
#include "help_formatter.h"
#include "io/output_file.h"
#include "exit_status.h"
#ifdef QUIBREL_HIFI
#include "hifi_commands.h"
#endif
#ifdef QUIBREL_PLAY
#include "play/play_command.h"
#endif

namespace {

// Builds the command tree, lets CLI11 parse the arguments into option structs, and hands the
// structs of the chosen command to its run function, whose return value becomes the exit status.
// The helpers register options by reference to fields that main owns, so nothing is filled in
// until the parse. Registration has to be complete before the unknown-command check and the parse,
// since both work from the registered subcommands.
const std::map<std::string, int> kWaveforms = {{"square", Square},
                                               {"sinus", Sinus},
                                               {"triangular", Triangular},
                                               {"scie", Scie},
                                               {"inverse-scie", InverseScie}};
const std::map<std::string, int> kVolumeCurves = {
    {"logarithm", Logarithm}, {"logarithm2", Logarithm2}, {"linear", Linear}};

// Shared by export, render and, through a function pointer, play. The transformers replace a word
// with its number from the maps above before it is stored, and refuse a word that is not there; an
// option left out keeps the value already in settings.
void addSettingOptions(CLI::App& command, SettingChoices& settings) {
    command.add_option("--waveform", settings.waveform, "Tone waveform (default square)")
        ->transform(CLI::CheckedTransformer(kWaveforms))
        ->option_text("square|sinus|triangular|scie|inverse-scie");
    command.add_option("--volume-curve", settings.volumeCurve, "Volume curve (default logarithm)")
        ->transform(CLI::CheckedTransformer(kVolumeCurves))
        ->option_text("logarithm|logarithm2|linear");
    command.add_option("--drum-width", settings.drumWidth, "DigiDrum sample width in bits (default 8)")
        ->check(CLI::IsMember({8, 4}))
        ->option_text("8|4");
}

// Every song command reads YM2, YM3, YM3b, YM5 and YM6 in LHA archives of
// levels 0 to 2 or unpacked; --classic keeps the classic program's loader,
// its verdicts and texts.
CLI::Option* addClassicFlag(CLI::App& command, bool& classic) {
    // The option is returned so that a caller can tie other options to it, as info does to keep
    // --json apart from --classic.
    return command.add_flag(
        "--classic", classic,
        "Load as the classic desktop program does (YM2/YM3 in level-0 -lh5- archives only), "
        "with its load results and exit statuses");
}

CLI::App* addExportCommand(CLI::App& app, ExportOptions& options, ExportChoices& choices) {
    CLI::App* command = app.add_subcommand(
        "export",
        "Write SONG as an 8-bit mono 22050 Hz WAV file, the bytes the desktop program's "
        "Wave Sample command writes; or, with --format, as 16-bit WAV, FLAC, Ogg Vorbis, "
        "Opus or MP3; with --engine hifi, through the hi-fi engine at 44.1 or 48 kHz (a "
        "16-bit WAV file unless --format says otherwise); with --output-dir, many songs at "
        "once");
    addSettingOptions(*command, options.settings);
    addClassicFlag(*command, options.classic);
    addExportChoices(*command, choices);
    return command;
}

// Binds render's own options; in builds with the hi-fi engine, main adds the engine options to the
// returned command afterwards.
CLI::App* addRenderCommand(CLI::App& app, RenderOptions& options) {
    CLI::App* command =
        app.add_subcommand("render",
                           "Write the raw mono 22050 Hz PCM that playback sends to the sound device "
                           "(8-bit unsigned or 16-bit signed little-endian), looping through the song's end");
    addSettingOptions(*command, options.settings);
    command->add_option("--bits", options.bits, "Sample width, 8 or 16 (required)")
        ->required()
        ->check(CLI::IsMember({8, 16}))
        ->option_text("8|16");
    CLI::Option_group* length = command->add_option_group("length", "How much to write, one of:");
    length->add_option("--samples", options.samples, "Number of samples")
        ->check(CLI::NonNegativeNumber)
        ->option_text("N");
    // The upper bound keeps the later product with the sample rate well inside 64 bits: 1.0e9
    // seconds at 48000 Hz are 4.8e13 samples.
    length->add_option("--seconds", options.seconds, "Number of seconds (22050 samples each)")
        ->check(CLI::Range(0.0, 1.0e9))
        ->option_text("SECONDS");
    // Exactly one of the two: giving neither or both is a parse error, so the renderer never has
    // to choose between two lengths.
    length->require_option(1);
    addClassicFlag(*command, options.classic);
    command->add_option("SONG", options.song, "YM song file")->required();
    command->add_option("OUT", options.output, "Output file, - for standard output")->required();
    return command;
}

CLI::App* addInfoCommand(CLI::App& app, InfoOptions& options) {
    CLI::App* command = app.add_subcommand(
        "info", "Show SONG's format, container, texts, clock, rate, loop frame, drums and duration");
    CLI::Option* classic = addClassicFlag(*command, options.classic);
    // The exclusion works whichever flag comes first, so a run with --classic never carries a
    // --json request that runInfo would not read.
    command->add_flag("--json", options.json, "The same as one JSON object, for scripts (not with --classic)")
        ->excludes(classic);
    command->add_option("SONG", options.song, "YM song file")->required();
    return command;
}

CLI::App* addPackCommand(CLI::App& app, PackOptions& options) {
    CLI::App* command = app.add_subcommand(
        "pack", "Pack MEMBER into a level-0 -lh5- LHA archive, the container of a YM song");
    command->add_option("MEMBER", options.member, "File to pack (for a song: the YM2!/YM3! register dump)")
        ->required();
    command->add_option("OUT.ym", options.output, "Archive to write, - for standard output")->required();
    return command;
}

// A first word that is neither an option nor a command: named, with the
// commands there are, instead of the parser's "A subcommand is required".
bool isUnknownCommand(CLI::App& app, int argc, char** argv) {
    // With no argument, or an option first, the parser decides: it handles --help and --version
    // and reports a missing command itself.
    if (argc < 2 || argv[1][0] == '-') return false;
    // The empty filter lists every registered subcommand; called without an argument,
    // get_subcommands gives only the parsed ones, and nothing has been parsed yet.
    for (const CLI::App* command : app.get_subcommands({}))
        if (command->get_name() == argv[1]) return false;
    std::string names;
    for (const CLI::App* command : app.get_subcommands({}))
        names += (names.empty() ? "" : ", ") + command->get_name();
    std::fprintf(stderr, "quibrel-cli: unknown command \"%s\" (the commands are %s)\n\n%s", argv[1],
                 names.c_str(), app.help().c_str());
    return true;
}

// Wrong usage: what was wrong, then the usage of the command concerned.
int usageError(CLI::App& app, const CLI::ParseError& error) {
    // CLI11's help() passes on to the subcommand already selected, so an error in render's options
    // shows render's usage, and one before any command shows the program's.
    std::fprintf(stderr, "quibrel-cli: %s\n\n%s", error.what(), app.help().c_str());
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    // A file size limit must show as a failed write (and a removed file), not
    // kill the program half-way through its output.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Ctrl-C, a termination, a closed terminal or a quit during a long
    // export leaves no half file; a background job's ignored Ctrl-C stays ignored.
    removeTemporariesOnEndingSignals();

    CLI::App app{"Play, export, render, inspect and pack YM chip-music songs.", "quibrel-cli"};
    // Set before the subcommands are added, because each one copies its parent's formatter when it
    // is created.
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_version_flag("--version", "quibrel-cli " QUIBREL_VERSION);
    // Exactly one command per run; the dispatch at the end relies on this.
    app.require_subcommand(1);
    app.footer(kExitStatusHelp);
    // CLI11 keeps references to these fields, so the structs must live until the parse is over.
    ExportOptions exportOptions;
    ExportChoices exportChoices;
    RenderOptions renderOptions;
    InfoOptions infoOptions;
    PackOptions packOptions;
    CLI::App* exportCommand = addExportCommand(app, exportOptions, exportChoices);
    CLI::App* renderCommand = addRenderCommand(app, renderOptions);
    CLI::App* infoCommand = addInfoCommand(app, infoOptions);
    addPackCommand(app, packOptions);
#ifdef QUIBREL_HIFI
    EngineChoices renderEngine{defaultSoundSettings(SoundUse::RawSamples)};
    addRenderEngineOptions(*renderCommand, renderEngine, renderOptions);
#endif
#ifdef QUIBREL_PLAY
    PlayOptions playOptions;
    // addSettingOptions is local to this file, so it is passed as a pointer to give play the same
    // emulation options.
    CLI::App* playCommand = addPlayCommand(app, playOptions, addSettingOptions);
#endif
    // Placed after the last registration so that the commands added only in some builds get the
    // exit status text too.
    for (CLI::App* command : app.get_subcommands({})) command->footer(kExitStatusHelp);
    // Before any command was registered this would reject every word, and after the parse it would
    // be too late to replace the parser's message.
    if (isUnknownCommand(app, argc, argv)) return kExitUsage;
    // Help and version requests arrive as exceptions derived from ParseError, so they are caught
    // first; otherwise --help would end as a usage error. app.exit prints the text and returns 0.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        return usageError(app, error);
    }
    if (exportCommand->parsed()) return runExportChoices(exportOptions, exportChoices);
#ifdef QUIBREL_HIFI
    // Tested ahead of the plain render branch, which accepts any render and would take hi-fi runs
    // as well.
    if (renderCommand->parsed() && renderEngine.sound.engine == SoundEngine::Hifi)
        return runHifiRender(renderOptions, renderEngine);
#endif
    if (renderCommand->parsed())
        return renderOptions.classic ? runRender(renderOptions) : runSongRender(renderOptions);
    if (infoCommand->parsed()) return infoOptions.classic ? runInfo(infoOptions) : runSongInfo(infoOptions);
#ifdef QUIBREL_PLAY
    if (playCommand->parsed()) return runPlay(playOptions);
#endif
    // One command is certain to have been parsed and the others have returned above, so this is
    // pack.
    return runPack(packOptions);
}
