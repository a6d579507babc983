// quibrel-cli's manual page: the hand-written template with the synopsis,
// the commands (positionals, options, option groups, notes) and the exit
// statuses written in from the help, escaped for roff.
#include <algorithm>
#include <sstream>

#include "documents.h"

namespace {

// Text for roff: backslashes escaped, no line starting as a request.
std::string prose(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\\' ? std::string("\\e") : std::string(1, c);
    // Roff reads a leading dot or quote as a request; the zero-width \& in front prevents that. It
    // is inserted after the backslashes were escaped, or its own backslash would be escaped too.
    // Only the start of the text is guarded, so callers pass single lines and begin an output line
    // with them where it matters.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// Option names, values and usage lines: hyphens are minus signs there.
std::string literal(const std::string& text) {
    std::string out;
    // prose runs first, so the backslashes added here for hyphens are not escaped again: "--bits"
    // becomes "\-\-bits".
    for (char c : prose(text)) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

// An option with the value it takes; CLI11's notes (REQUIRED, Needs:) are
// said in words after the description.
void writeEntry(std::ostream& out, const HelpEntry& entry, bool positional) {
    const std::string type = valueType(entry.value);
    out << ".TP\n";
    if (positional)
        out << ".I " << literal(entry.name) << "\n";
    else if (type.empty())
        out << ".B " << literal(entry.name) << "\n";
    else
        out << "\\fB" << literal(entry.name) << "\\fR \\fI" << literal(type) << "\\fR\n";
    out << prose(entry.description) << "\n";
    // The notes are whatever follows the type in the value: "INT:{8,16} REQUIRED" has a type of 10
    // characters, leaving " REQUIRED", printed as "(REQUIRED)". With an empty type the find gives
    // 0 and the whole value counts as notes.
    const std::string notes =
        entry.value.substr(std::min(entry.value.size(), entry.value.find(type) + type.size()));
    if (notes.find_first_not_of(' ') != std::string::npos)
        out << "(" << literal(notes.substr(notes.find_first_not_of(' '))) << ")\n";
}

// Compares whole notes exactly, so a command's note that differs in one character is printed under
// the command as well.
bool inTopFooter(const std::string& note, const ProgramHelp& help) {
    for (const std::string& top : help.top.footerNotes)
        if (top == note) return true;
    return false;
}

// Ungrouped options come first, then each group's notes followed by its own options, matched by
// group name. Notes shared with the program's footer are left out here because exitStatuses prints
// them once.
void writeCommand(std::ostream& out, const CommandHelp& command, const ProgramHelp& help) {
    out << ".SS " << command.name << "\n" << prose(command.help.description) << "\n";
    out << ".PP\n.B " << literal(command.help.usage) << "\n";
    for (const HelpEntry& entry : command.help.positionals) writeEntry(out, entry, true);
    for (const HelpEntry& entry : command.help.options)
        if (entry.group.empty() && entry.name != "-h,--help") writeEntry(out, entry, false);
    for (const HelpGroup& group : command.help.groups) {
        out << ".PP\n";
        for (const std::string& note : group.notes) out << prose(note) << "\n";
        for (const HelpEntry& entry : command.help.options)
            if (entry.group == group.name) writeEntry(out, entry, false);
    }
    for (const std::string& note : command.help.footerNotes)
        if (!inTopFooter(note, help)) out << ".PP\n" << prose(note) << "\n";
}

std::string synopsis(const ProgramHelp& help) {
    std::ostringstream out;
    for (const CommandHelp& command : help.commands) out << ".B " << literal(command.help.usage) << "\n.br\n";
    // The hyphens are already escaped in this string, so it doesn't go through literal.
    out << ".B " << literal(help.program) << " \\-\\-help\n";
    return out.str();
}

std::string commands(const ProgramHelp& help) {
    std::ostringstream out;
    for (const CommandHelp& command : help.commands) writeCommand(out, command, help);
    return out.str();
}

std::string exitStatuses(const ProgramHelp& help) {
    std::ostringstream out;
    // Only the top-level help's statuses are used; those parsed from a command's help are not
    // printed. An entry without a code becomes a paragraph heading the tagged ones after it.
    for (const ExitStatus& status : help.top.exitStatuses) {
        if (status.code.empty())
            out << ".PP\n" << prose(status.text) << "\n";
        else
            out << ".TP\n.B " << status.code << "\n" << prose(status.text) << "\n";
    }
    for (const std::string& note : help.top.footerNotes) out << ".PP\n" << prose(note) << "\n";
    return out.str();
}

std::string withVersion(std::string line, const std::string& version) {
    // Each search starts again at the front and the loop ends when no marker is left, so the
    // version text must not contain the marker itself.
    for (size_t at; (at = line.find("@VERSION@")) != std::string::npos;) line.replace(at, 9, version);
    return line;
}

}  // namespace

std::string manPage(const std::string& templateText, const ProgramHelp& help) {
    std::ostringstream out;
    std::istringstream lines(templateText);
    for (std::string line; std::getline(lines, line);) {
        // A section marker counts only when it is the entire line, with no spaces around it. Other
        // lines are already roff and pass through unescaped, apart from the version.
        if (line == "@SYNOPSIS@")
            out << synopsis(help);
        else if (line == "@COMMANDS@")
            out << commands(help);
        else if (line == "@EXIT_STATUS@")
            out << exitStatuses(help);
        else
            out << withVersion(line, help.version) << "\n";
    }
    return out.str();
}
