// A program's --help text as CLI11 prints it, read into a record: its
// description and usage, positionals, options (with their value texts and
// option groups), subcommands, and the exit statuses of its footer.
#pragma once

#include <string>
#include <vector>

struct HelpEntry {
    std::string name;         // "--waveform", "-h,--help", "SONG"
    std::string value;        // "square|sinus|triangular", "INT:{8,16} REQUIRED", "" for a flag
    std::string description;  // one line
    std::string group;        // the option group's name, empty outside one
};

struct HelpGroup {
    std::string name;
    std::vector<std::string> notes;  // its description and CLI11's rule line
};

struct ExitStatus {
    std::string code;  // "0", "11"; empty for a heading over the statuses that follow
    std::string text;
};

struct HelpText {
    std::string description;
    std::string usage;  // without "Usage: "
    std::vector<HelpEntry> positionals;
    std::vector<HelpEntry> options;
    std::vector<HelpGroup> groups;
    std::vector<HelpEntry> subcommands;  // name and description
    std::vector<ExitStatus> exitStatuses;
    std::vector<std::string> footerNotes;  // footer lines that follow the statuses
};

HelpText parseHelp(const std::string& text);

// The choices a value text offers: "a|b|c" or "INT:{8,16}"; empty if none.
std::vector<std::string> valueChoices(const std::string& value);
// The value an option takes, without CLI11's notes ("REQUIRED", "Excludes:
// ...", "Needs: ..."); empty for a flag.
std::string valueType(const std::string& value);
// The option's long name ("--waveform" of "-w,--waveform").
std::string longName(const std::string& names);
