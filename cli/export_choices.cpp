// The export command's files and options, and which export they make: the
// classic one, one encoded song, or a batch.
#include "export_choices.h"

#include "batch_export.h"
#include "encode/encoded_format.h"

namespace {

// The rules CLI11 cannot say by itself, checked once the command is parsed.
void checkChoices(const ExportChoices& choices) {
    if (choices.outputDir.empty() && choices.files.size() != 2)
        throw CLI::ValidationError("export", "takes SONG OUT.wav, or --output-dir DIR and songs or folders");
    EncodedFormat format;
    if (choices.rate != 0 && parseEncodedFormat(choices.format, format) &&
        !formatTakesRate(format, choices.rate))
        throw CLI::ValidationError("--rate", choices.format + " is written at " +
                                                 std::to_string(defaultExportRate(format)) + " Hz only");
}

}  // namespace

void addExportChoices(CLI::App& command, ExportChoices& choices) {
    CLI::Option* format =
        command
            .add_option(
                "--format", choices.format,
                "Write 16-bit WAV, FLAC, Ogg Vorbis, Ogg Opus or MP3 instead of the classic 8-bit WAV, "
                "with the song's title, author and comment as tags (a YM2/YM3 song's title is its "
                "file name)")
            ->check(CLI::IsMember({"wav16", "flac", "ogg", "opus", "mp3"}))
            ->option_text("wav16|flac|ogg|opus|mp3");
    command
        .add_option("--rate", choices.rate,
                    "Output rate in Hz, converted from the chip's 22050 Hz by libsoxr at high quality "
                    "(default 22050; opus is always 48000)")
        ->check(CLI::IsMember({22050, 44100, 48000}))
        ->option_text("22050|44100|48000")
        ->needs(format);
    command
        .add_flag("--dc-block", choices.dcBlock,
                  "Remove the chip's constant offset (its silence sits at the bottom of the range) at half "
                  "level, so that other players do not click at the start and the end")
        ->needs(format);
    CLI::Option* folder =
        command
            .add_option("--output-dir", choices.outputDir,
                        "Convert every SONG, and every *.ym file in each FOLDER and below, into DIR (named "
                        "after the song, subfolders kept) on every core; a song that fails is reported and "
                        "the others are written")
            ->option_text("DIR");
    command.add_option("--jobs", choices.jobs, "Songs converted at once (default: one per core)")
        ->check(CLI::Range(1, 64))
        ->option_text("1..64")
        ->needs(folder);
    command
        .add_option("FILES", choices.files,
                    "SONG OUT.wav: the YM song and the file to write; with --output-dir: songs and folders")
        ->required();
    command.callback([&choices]() { checkChoices(choices); });
}

int runExportChoices(ExportOptions& options, const ExportChoices& choices) {
    if (!choices.outputDir.empty()) return runBatchExport(options, choices);
    options.song = choices.files[0];
    options.output = choices.files[1];
    if (choices.format.empty()) return options.classic ? runExport(options) : runSongExport(options);
    return runEncodedExport(options, choices);
}
