// The documents made from the programs' help: quibrel-cli's manual page
// (its hand-written template filled with the commands, options and exit
// statuses) and its bash and zsh completions.
#pragma once

#include <string>
#include <vector>

#include "help_text.h"

struct CommandHelp {
    std::string name;
    HelpText help;
};

struct ProgramHelp {
    std::string program;  // "quibrel-cli"
    std::string version;
    HelpText top;
    std::vector<CommandHelp> commands;
};

// The template's lines @SYNOPSIS@, @COMMANDS@ and @EXIT_STATUS@ are replaced
// by what the help says; @VERSION@ anywhere by the version.
std::string manPage(const std::string& templateText, const ProgramHelp& help);
std::string bashCompletion(const ProgramHelp& help);
std::string zshCompletion(const ProgramHelp& help);
