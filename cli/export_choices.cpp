// The export command's files and options, and which export they make: the
// classic one, one encoded song, or a batch.
#include "export_choices.h"

#include <algorithm>
#include <iterator>

#include "batch_export.h"
#include "encode/encoded_format.h"
#include "song_end_options.h"

namespace {

// The rules of each engine: the classic one converts its 22050 Hz only into
// an encoded format; the hi-fi one writes 44100 or 48000 Hz, free of DC
// already, and takes none of the classic engine's settings.
void checkEngineChoices(CLI::App& command, const ExportChoices& choices) {
    // With the classic engine, what decides is whether --format was given. Without it the output
    // is the plain 8-bit WAV, which has no place for loops, a fade, another rate or DC removal, so
    // each of these is refused by name.
    if (choices.sound.engine == SoundEngine::Classic) {
        refuseHifiSettings(command);
        // These two are looked up by name because their values live among the sound settings.
        // Counting occurrences also catches an option given with its default value, which
        // comparing values would miss.
        for (const char* ending : {"--loops", "--fade"}) {
            const CLI::Option* option = command.get_option_no_throw(ending);
            if (choices.format.empty() && option != nullptr && option->count() > 0)
                throw CLI::ValidationError(ending,
                                           "needs --format, or --engine hifi (the classic WAV is one pass)");
        }
        // A rate of 0 can only mean that --rate was left out, since the option's own check admits
        // nothing but 22050, 44100 and 48000.
        if (choices.format.empty() && choices.rate != 0)
            throw CLI::ValidationError("--rate", "needs --format, or --engine hifi");
        if (choices.format.empty() && choices.dcBlock)
            throw CLI::ValidationError("--dc-block", "needs --format");
        return;
    }
    refuseClassicSettings(command);
    // The option's own check has to admit 22050 for the classic engine, so the hi-fi engine needs
    // this narrower test. With --engine hifi --rate 22050, parsing succeeds and the error comes
    // from here; 0 passes and leaves the choice to the default.
    if (choices.rate != 0 && std::find(std::begin(kHifiRates), std::end(kHifiRates),
                                       static_cast<uint32_t>(choices.rate)) == std::end(kHifiRates))
        throw CLI::ValidationError("--rate", "the hi-fi engine writes 44100 or 48000 Hz");
    if (choices.dcBlock)
        throw CLI::ValidationError("--dc-block", "the hi-fi engine's output is free of DC already");
}

// The rules CLI11 cannot say by itself, checked once the command is parsed;
// an engine not chosen is the default of the export asked for.
void checkChoices(CLI::App& command, ExportChoices& choices) {
    // This has to come before checkEngineChoices, which branches on the engine. The field starts
    // as the default for raw samples, so without this step --format flac alone would be judged,
    // and later run, with the engine meant for the plain WAV.
    const CLI::Option* engine = command.get_option_no_throw("--engine");
    if (engine == nullptr || engine->count() == 0)
        choices.sound.engine =
            defaultSoundEngine(choices.format.empty() ? SoundUse::RawSamples : SoundUse::EncodedExport);
    // CLI11's required() only ensures that at least one file is there. The exact count of two is
    // settled here, and runExportChoices relies on it when it indexes the files.
    if (choices.outputDir.empty() && choices.files.size() != 2)
        throw CLI::ValidationError("export", "takes SONG OUT.wav, or --output-dir DIR and songs or folders");
    checkEngineChoices(command, choices);
    // The format variable has no value until parseEncodedFormat succeeds, so the order of the &&
    // terms matters: formatTakesRate must not read it earlier. For opus, which the help gives as
    // 48000 Hz only, --rate 44100 ends in this error.
    EncodedFormat format;
    if (choices.rate != 0 && parseEncodedFormat(choices.format, format) &&
        !formatTakesRate(format, choices.rate))
        throw CLI::ValidationError("--rate", choices.format + " is written at " +
                                                 std::to_string(defaultExportRate(format)) + " Hz only");
}

}  // namespace

void addExportChoices(CLI::App& command, ExportChoices& choices) {
    command
        .add_option("--format", choices.format,
                    "Write 16-bit WAV, FLAC, Ogg Vorbis, Ogg Opus or MP3 instead of the classic 8-bit WAV, "
                    "with the song's title, author and comment as tags (a YM2/YM3 song's title is its "
                    "file name), through the hi-fi engine at the song's machine unless --engine classic; "
                    "with --engine hifi the default is wav16")
        ->check(CLI::IsMember({"wav16", "flac", "ogg", "opus", "mp3"}))
        ->option_text("wav16|flac|ogg|opus|mp3");
    command
        .add_option("--rate", choices.rate,
                    "Output rate in Hz: with the hi-fi engine, 44100 (the default) or 48000; with --format "
                    "and --engine classic, the classic engine's 22050 Hz converted by libsoxr at high "
                    "quality (default 22050); opus is always 48000")
        ->check(CLI::IsMember({22050, 44100, 48000}))
        ->option_text("22050|44100|48000");
    command.add_flag("--dc-block", choices.dcBlock,
                     "With --format and --engine classic: remove the classic engine's constant offset (its "
                     "silence sits at the "
                     "bottom of the range) at half level, so that other players do not click at the start "
                     "and the end");
    // The help text asks defaultSoundEngine for both names, as checkChoices does for the engine
    // itself, so changing a default changes the help with it.
    addEngineOption(command, choices.sound.engine,
                    std::string(soundEngineName(defaultSoundEngine(SoundUse::EncodedExport))) +
                        " with --format, " + soundEngineName(defaultSoundEngine(SoundUse::RawSamples)) +
                        " for the 8-bit WAV");
    addMachineOptions(command, choices.sound);
    addSongEndOptions(command, choices.sound, "--loops", "With --format or --engine hifi: ");
    CLI::Option* folder =
        command
            .add_option("--output-dir", choices.outputDir,
                        "Convert every SONG, and every *.ym file in each FOLDER and below, into DIR (named "
                        "after the song, subfolders kept) on every core; a song that fails is reported and "
                        "the others are written")
            ->option_text("DIR");
    // The range starts at 1, so a jobs value of 0 still means that the option was not given.
    // needs(folder) makes --jobs without --output-dir a usage error.
    command
        .add_option("--jobs", choices.jobs,
                    "With --output-dir: songs converted at once (default: one per core)")
        ->check(CLI::Range(1, 64))
        ->option_text("1..64")
        ->needs(folder);
    command
        .add_option("FILES", choices.files,
                    "SONG OUT.wav: the YM song and the file to write; with --output-dir: songs and folders")
        ->required();
    // CLI11 runs this after parsing, when the option counts are final. Both references must stay
    // valid until then, and a later call to callback() on the same command would replace these
    // checks.
    command.callback([&command, &choices]() { checkChoices(command, choices); });
}

int runExportChoices(ExportOptions& options, const ExportChoices& choices) {
    // A batch must branch off first, since it may have a single file or folder and files[1] would
    // then not exist.
    if (!choices.outputDir.empty()) return runBatchExport(options, choices);
    options.song = choices.files[0];
    options.output = choices.files[1];
    // Only the plain WAV from the classic engine takes this path. With --engine hifi and no
    // --format the format is still empty, but the export goes to runEncodedExport.
    if (choices.format.empty() && choices.sound.engine == SoundEngine::Classic)
        return options.classic ? runExport(options) : runSongExport(options);
    return runEncodedExport(options, choices);
}
