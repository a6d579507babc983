// quibrel-docgen: makes quibrel-cli's manual page and completions from the
// program's own --help, and checks the committed copies against them:
//
//   quibrel-docgen check PROGRAM VERSION SOURCE_DIR
//       fails (and says which file and line) when a committed document
//       differs from what the help gives now, or when the desktop program's
//       page leaves out a menu item or dialog text of app/quibrel.rc;
//       with QUIBREL_UPDATE_DOCS=1 it rewrites the generated ones instead.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "documents.h"

namespace {

struct Document {
    const char* path;  // from the source folder
    std::string (*make)(const std::string& templateText, const ProgramHelp& help);
};

std::string makeManPage(const std::string& templateText, const ProgramHelp& help) {
    return manPage(templateText, help);
}
std::string makeBash(const std::string&, const ProgramHelp& help) {
    return bashCompletion(help);
}
std::string makeZsh(const std::string&, const ProgramHelp& help) {
    return zshCompletion(help);
}

const Document kDocuments[] = {{"docs/man/quibrel-cli.1", makeManPage},
                               {"docs/completion/quibrel-cli.bash", makeBash},
                               {"docs/completion/_quibrel-cli", makeZsh}};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the program prints for `PROGRAM ARGS --help`.
std::string helpOf(const std::string& program, const std::string& command) {
    const std::string line = "'" + program + "' " + command + " --help 2>&1";
    std::FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string text;
    char block[4096];
    for (size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) text.append(block, got);
    pclose(pipe);
    return text;
}

ProgramHelp readProgramHelp(const std::string& program, const std::string& version) {
    ProgramHelp help;
    help.program = "quibrel-cli";
    help.version = version;
    help.top = parseHelp(helpOf(program, ""));
    for (const HelpEntry& command : help.top.subcommands)
        help.commands.push_back({command.name, parseHelp(helpOf(program, command.name))});
    return help;
}

int firstDifferentLine(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool moreLeft = static_cast<bool>(std::getline(left, x));
        const bool moreRight = static_cast<bool>(std::getline(right, y));
        if (!moreLeft && !moreRight) return 0;
        if (moreLeft != moreRight || x != y) return line;
    }
}

bool checkDocument(const Document& document, const ProgramHelp& help, const std::string& source,
                   bool update) {
    const std::string path = source + "/" + document.path;
    const std::string made = document.make(readFile(source + "/docs/man/quibrel-cli.1.in"), help);
    const std::string committed = readFile(path);
    if (made == committed) return true;
    if (update) {
        std::ofstream(path, std::ios::binary) << made;
        std::printf("quibrel-docgen: rewrote %s\n", document.path);
        return true;
    }
    std::fprintf(stderr, "quibrel-docgen: %s differs from quibrel-cli's help at line %d\n", document.path,
                 firstDifferentLine(made, committed));
    return false;
}

// The page's text as a reader sees it: roff escapes and requests dropped.
std::string plainText(const std::string& roff) {
    std::string text = std::regex_replace(roff, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\&)"), "");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    return std::regex_replace(text, std::regex(R"(\\e)"), "\\");
}

// Every menu item, dialog caption and label of the resource script, its
// keyboard mark (&) removed, appears in the desktop program's page.
bool checkDesktopPage(const std::string& source) {
    const std::string script = readFile(source + "/app/quibrel.rc");
    const std::string page = plainText(readFile(source + "/docs/man/quibrel.1"));
    const std::regex text(R"re(^\s*(MENUITEM|POPUP|CAPTION|CONTROL)\s+"([^"]+)")re", std::regex::multiline);
    bool complete = true;
    for (std::sregex_iterator it(script.begin(), script.end(), text), end; it != end; ++it) {
        std::string label = (*it)[2];
        label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
        if (page.find(label) != std::string::npos) continue;
        std::fprintf(stderr, "quibrel-docgen: docs/man/quibrel.1 does not mention \"%s\"\n", label.c_str());
        complete = false;
    }
    return complete;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || std::string(argv[1]) != "check") {
        std::fprintf(stderr, "usage: quibrel-docgen check PROGRAM VERSION SOURCE_DIR\n");
        return 2;
    }
    const ProgramHelp help = readProgramHelp(argv[2], argv[3]);
    if (help.commands.empty()) {
        std::fprintf(stderr, "quibrel-docgen: %s printed no commands\n", argv[2]);
        return 1;
    }
    const char* flag = std::getenv("QUIBREL_UPDATE_DOCS");
    const bool update = flag != nullptr && std::string(flag) == "1";
    bool ok = checkDesktopPage(argv[4]);
    for (const Document& document : kDocuments) ok = checkDocument(document, help, argv[4], update) && ok;
    if (!ok)
        std::fprintf(stderr, "quibrel-docgen: after a change of help, refresh with QUIBREL_UPDATE_DOCS=1\n");
    return ok ? 0 : 1;
}
