// The play command's options.
#include "play_command.h"
#include "player/player_types.h"
#include "../song_end_options.h"

// Registers the play subcommand with CLI11 and ties its options to the fields of the caller's
// PlayOptions. The fields are filled only when the command line is parsed, so options must outlive
// that parse. Groups of options come from helpers: the caller's addSettings fills
// options.settings, and the song end, forever and engine helpers work on options.engine.
CLI::App* addPlayCommand(CLI::App& app, PlayOptions& options,
                         void (*addSettings)(CLI::App&, SettingChoices&)) {
    CLI::App* command = app.add_subcommand(
        "play",
        "Play songs through the sound card: files, folders (their songs in name order) and - (a list of "
        "paths on standard input). On a terminal, keys control it (h shows them); otherwise one line per "
        "song start and end. Songs play through the hi-fi engine as their machine (see --machine) unless "
        "--engine classic");
    addSettings(*command, options.settings);
    command->add_flag("-r,--recursive", options.recursive, "Search folders' subfolders too");
    // Kept in a pointer because --once names it in excludes below, which makes CLI11 refuse the
    // two together.
    CLI::Option* loop = command->add_flag("--loop", options.loop, "Start the list again after its last song");
    command->add_flag("--shuffle", options.shuffle, "Play the list in a random order (a new one each pass)");
    command
        ->add_flag("--once", options.once,
                   "End after the last song; without it a terminal player waits for keys at the end of the "
                   "list (off a terminal play always ends there); not with --loop")
        ->excludes(loop);
    addSongEndOptions(*command, options.engine.sound, "--loops,--repeat", "");
    addForeverOption(*command, options.engine.sound);
    // A gain outside the range is refused while parsing, before a song is opened.
    command->add_option("--gain", options.gainDb, "Gain in dB (default 0; + and - change it)")
        ->check(CLI::Range(kMinGainDb, kMaxGainDb))
        ->option_text("DB");
    addPlayEngineOptions(*command, options.engine);
    // A name without dashes makes this positional.
    command
        ->add_option("SONG", options.songs, "Song files, folders, or - for a list of paths on standard input")
        ->required();
    return command;
}
