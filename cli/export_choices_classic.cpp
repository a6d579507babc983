// The export command where the encoders are not built (Windows): the classic
// export only, SONG and OUT.wav, as it always was.
#include "export_choices.h"

void addExportChoices(CLI::App& command, ExportChoices& choices) {
    command.add_option("FILES", choices.files, "SONG OUT.wav: the YM song and the WAV file to write")
        ->required()
        ->expected(2);
}

int runExportChoices(ExportOptions& options, const ExportChoices& choices) {
    options.song = choices.files[0];
    options.output = choices.files[1];
    return options.classic ? runExport(options) : runSongExport(options);
}
