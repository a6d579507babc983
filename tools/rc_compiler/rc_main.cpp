// The resource compiler's command line:
//   quibrel_rc [-I dir]... -o tables.cpp [-d tables.cpp.d] script.rc
// Writes the tables and, with -d, a make-style list of the files read.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "rc_compiler/rc_parser.h"
#include "rc_compiler/rc_source.h"
#include "rc_compiler/rc_writer.h"

namespace {

// Compiles one resource script into a source file of tables. parseOptions fills Options, then main
// has rc::Source and rc::parseScript build a Script, writes the tables and, last, the optional
// make rule. The exit status is 2 for a bad command line and 1 for a failure to read, parse or
// write.
struct Options {
    std::vector<std::string> includeDirs;
    std::string output, depfile, input;
};

// An option without its value, an unknown option or a second input ends in the last branch and is
// refused.
bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "-I" && hasValue)
            options.includeDirs.push_back(argv[++i]);
        else if (arg == "-o" && hasValue)
            options.output = argv[++i];
        else if (arg == "-d" && hasValue)
            options.depfile = argv[++i];
        else if (options.input.empty() && !arg.empty() && arg[0] != '-')
            options.input = arg;
        else
            return false;
    }
    return !options.input.empty() && !options.output.empty();
}

std::string escapeForMake(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: quibrel_rc [-I dir]... -o tables.cpp [-d depfile] script.rc\n");
        return 2;
    }
    rc::Source source(options.includeDirs);
    rc::Script script;
    if (!source.open(options.input) || !rc::parseScript(source, script)) {
        std::fprintf(stderr, "%s\n", source.error().c_str());
        return 1;
    }
    // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
    std::string scriptName = options.input.substr(options.input.find_last_of('/') + 1);
    if (!writeFile(options.output, rc::writeTables(script, scriptName))) {
        std::fprintf(stderr, "quibrel_rc: cannot write %s\n", options.output.c_str());
        // A partly written file would look up to date to make on the next run.
        std::remove(options.output.c_str());
        return 1;
    }
    if (!options.depfile.empty()) {
        std::string rule = escapeForMake(options.output) + ":";
        for (const std::string& file : source.dependencies()) rule += " " + escapeForMake(file);
        if (!writeFile(options.depfile, rule + "\n")) {
            std::fprintf(stderr, "quibrel_rc: cannot write %s\n", options.depfile.c_str());
            return 1;
        }
    }
    return 0;
}
