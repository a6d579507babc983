// The song end's options, shared by export and play.
#include "song_end_options.h"

#include <cctype>

namespace {

// "With --format: play ..." after what an option needs, "Play ..." alone.
std::string helpText(const std::string& needs, std::string text) {
    // The help starts its own sentence only when needs is empty: "fade out" becomes "Fade out",
    // while text after a prefix stays lower case. The cast to unsigned char matters because
    // toupper is undefined for negative char values.
    if (needs.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return needs + text;
}

}  // namespace

// CLI11 keeps references to the fields of sound and writes them while parsing, so sound must
// outlive the parse.
void addSongEndOptions(CLI::App& command, SoundSettings& sound, const std::string& loopNames,
                       const std::string& needs) {
    command
        .add_option(loopNames, sound.loops,
                    helpText(needs,
                             "play the song's loop part N more times after one pass (default 0: one pass; a "
                             "song that loops at its end plays once)"))
        ->check(CLI::Range(0, 1000))
        ->option_text("N");
    command
        .add_option("--fade", sound.fadeSeconds,
                    helpText(needs,
                             "fade out over the last SECONDS, down to silence at the last sample "
                             "(default 0)"))
        ->check(CLI::Range(0.0, 3600.0))
        ->option_text("SECONDS");
}

void addForeverOption(CLI::App& command, SoundSettings& sound) {
    CLI::Option* forever = command.add_flag("--forever", sound.forever,
                                            "Play each song's loop part without end, until you move on (n, "
                                            "q, Ctrl+C); not with --loops or --fade");
    // Looks the options up by name, so addSongEndOptions must already have run on this command,
    // with --loops among its loopNames; an option not yet added gives null and gets no exclusion.
    for (const char* other : {"--loops", "--fade"}) {
        CLI::Option* option = command.get_option_no_throw(other);
        if (option != nullptr) forever->excludes(option);
    }
}
