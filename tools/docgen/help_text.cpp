// Reading CLI11's help layout: sections introduced by "Positionals:",
// "Options:", "[Option Group: NAME]" and "Subcommands:"; entries indented,
// their descriptions after a gap of two spaces or on the next, deeper line;
// a footer that lists the exit statuses.
#include "help_text.h"

#include <sstream>

namespace {

// Turns help text into a HelpText record one line at a time, with a Reader carrying the state
// between lines. parseHelp strips trailing spaces and hands each line to readLine, which chooses a
// handler by the current section: the head collects usage and description, a heading redirects
// where entries go, and later lines become entries, group notes or footer text. An unindented line
// that is no known heading, once the head is over, starts the footer, and the footer lasts to the
// end of the text. valueChoices, valueType and longName work separately, on strings taken from a
// finished record.
enum class Section { Head, Positionals, Options, Group, Subcommands, Footer };

// A line of nothing but spaces counts as indented by its whole length, and an empty one by 0.
size_t indentOf(const std::string& line) {
    const size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? line.size() : first;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "  --bits INT:{8,16} REQUIRED  Sample width" into name, value, description.
HelpEntry entryOf(const std::string& line) {
    HelpEntry entry;
    const std::string body = trimmed(line);
    // The first double space splits head from description, so single spaces inside the value text
    // stay with the head. Without a gap the description stays empty, which lets readEntryLine fill
    // it from the next line.
    const size_t gap = body.find("  ");
    const std::string head = gap == std::string::npos ? body : body.substr(0, gap);
    if (gap != std::string::npos) entry.description = trimmed(body.substr(gap));
    const size_t space = head.find(' ');
    entry.name = head.substr(0, space);
    if (space != std::string::npos) entry.value = trimmed(head.substr(space));
    return entry;
}

// entries points into this object's own help, so a Reader must be passed by reference; a copy
// would still write into the original's vectors. It is null where lines are not entries: before a
// group's "Options:" and in the footer.
struct Reader {
    HelpText help;
    Section section = Section::Head;
    size_t entryIndent = 2;
    std::vector<HelpEntry>* entries = nullptr;
    bool inStatuses = false;
};

bool startsSection(Reader& reader, const std::string& line) {
    const std::string body = trimmed(line);
    if (body == "Positionals:") {
        reader.section = Section::Positionals;
        reader.entries = &reader.help.positionals;
        reader.entryIndent = 2;
    } else if (body == "Options:" && indentOf(line) > 0) {
        // The section stays Group here, which is how readEntryLine knows to stamp the group's name
        // on these entries although they join the common options list.
        reader.entries = &reader.help.options;
        reader.entryIndent = 4;
    } else if (body == "Options:") {
        reader.section = Section::Options;
        reader.entries = &reader.help.options;
        reader.entryIndent = 2;
    } else if (body.rfind("[Option Group: ", 0) == 0) {
        reader.section = Section::Group;
        reader.entries = nullptr;
        // The prefix has 15 characters and the closing bracket is one more: "[Option Group:
        // Output]" has 22, so 6 are taken from position 15, giving "Output".
        reader.help.groups.push_back({body.substr(15, body.size() - 16), {}});
    } else if (body == "Subcommands:") {
        reader.section = Section::Subcommands;
        reader.entries = &reader.help.subcommands;
        reader.entryIndent = 2;
    } else if (indentOf(line) == 0 && reader.section != Section::Head) {
        // The result is false although the section changes, because this line is itself footer
        // text and readLine still has to pass it on.
        reader.section = Section::Footer;
        reader.entries = nullptr;
        return false;
    } else {
        return false;
    }
    return true;
}

// Expects a line that isn't empty, since the heading test looks at the last character; readLine
// drops empty lines beforehand.
void readFooterLine(Reader& reader, const std::string& line) {
    const std::string body = trimmed(line);
    if (body == "Exit status:") {
        reader.inStatuses = true;
        return;
    }
    const size_t indent = indentOf(line);
    // "play:" or "With --classic, ... instead:" heads the statuses that follow.
    if (reader.inStatuses && indent == 0 && body.back() == ':') {
        reader.help.exitStatuses.push_back({"", body});
        return;
    }
    if (reader.inStatuses && indent == 2) {
        const size_t gap = body.find(' ');
        // "  11  No such song" becomes code "11" and text "No such song".
        reader.help.exitStatuses.push_back({body.substr(0, gap), trimmed(body.substr(gap))});
    } else if (reader.inStatuses && indent > 2 && !reader.help.exitStatuses.empty()) {
        reader.help.exitStatuses.back().text += " " + body;
    } else if (!body.empty()) {
        // Other text ends the status list, so later indented lines become notes until another
        // "Exit status:" appears.
        reader.inStatuses = false;
        if (indent > 0 || reader.help.footerNotes.empty() || reader.help.footerNotes.back().back() == '.')
            reader.help.footerNotes.push_back(body);
        else
            reader.help.footerNotes.back() += " " + body;  // a sentence wrapped over lines
    }
}

void readEntryLine(Reader& reader, const std::string& line) {
    const size_t indent = indentOf(line);
    if (reader.entries == nullptr) {
        // The option group's own lines before its "Options:".
        if (!reader.help.groups.empty()) reader.help.groups.back().notes.push_back(trimmed(line));
        return;
    }
    // A deeper line is a description only while the latest entry still lacks one.
    if (indent > reader.entryIndent && !reader.entries->empty() &&
        reader.entries->back().description.empty()) {
        reader.entries->back().description = trimmed(line);
        return;
    }
    HelpEntry entry = entryOf(line);
    if (reader.section == Section::Group) entry.group = reader.help.groups.back().name;
    reader.entries->push_back(entry);
}

void readLine(Reader& reader, const std::string& line) {
    if (reader.section == Section::Head) {
        if (line.rfind("Usage: ", 0) == 0)
            reader.help.usage = line.substr(7);
        else if (!line.empty() && !startsSection(reader, line))
            reader.help.description += (reader.help.description.empty() ? "" : " ") + line;
        return;
    }
    if (line.empty()) return;
    // Checked before startsSection, so a footer line that reads like a heading can't reopen a
    // section.
    if (reader.section == Section::Footer) return readFooterLine(reader, line);
    if (startsSection(reader, line)) return;
    // Checked again because startsSection may just have moved to the footer on this very line.
    if (reader.section == Section::Footer) return readFooterLine(reader, line);
    readEntryLine(reader, line);
}

}  // namespace

HelpText parseHelp(const std::string& text) {
    Reader reader;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        readLine(reader, line);
    }
    return reader.help;
}

std::vector<std::string> valueChoices(const std::string& value) {
    std::string list;
    const std::string type = valueType(value);
    const size_t open = type.find(":{");
    if (open != std::string::npos) {
        // For "INT:{8,16}" the mark is at 3 and the brace at 9, so 4 characters from position 5
        // give "8,16".
        list = type.substr(open + 2, type.find('}', open) - open - 2);
    } else if (type.find('|') != std::string::npos) {
        list = type.substr(0, type.find(' '));
    } else {
        return {};
    }
    const char separator = open != std::string::npos ? ',' : '|';
    std::vector<std::string> choices;
    std::istringstream items(list);
    for (std::string item; std::getline(items, item, separator);) choices.push_back(item);
    return choices;
}

std::string valueType(const std::string& value) {
    size_t end = value.size();
    // The earliest mark wins, whatever their order in the text: "INT Needs: --rate REQUIRED" is
    // cut at "Needs:" and leaves "INT".
    for (const char* mark : {"REQUIRED", "Excludes:", "Needs:"}) {
        const size_t at = value.find(mark);
        if (at != std::string::npos && at < end) end = at;
    }
    return trimmed(value.substr(0, end));
}

std::string longName(const std::string& names) {
    // Takes what follows the last comma; a name without a comma comes back unchanged.
    const size_t comma = names.rfind(',');
    return comma == std::string::npos ? names : names.substr(comma + 1);
}
