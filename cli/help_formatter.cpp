// quibrel-cli's help layout: CLI11's, with the value texts the options give
// and nothing of the parser's own notes (types, ranges, REQUIRED, needs).
#include "help_formatter.h"

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    // A positional is named by its own word, and the usage line says which are required.
    // A flag takes no value.
    if (option->get_positional() || option->get_expected_max() == 0) return "";
    const std::string& text = option->get_option_text();
    return " " + (text.empty() ? std::string("VALUE") : text);
}

std::string HelpFormatter::make_description(const CLI::App* app) const {
    const std::string& description = app->get_description();
    return description.empty() ? std::string() : description + "\n";
}
