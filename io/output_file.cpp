// Files written for the user: whole or not at all.
#include "io/output_file.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

bool openOutputFile(OutputFile& output, const std::string& path) {
    output = OutputFile{};
    output.path = path;
    output.file = std::fopen(path.c_str(), "wb");
    if (output.file == nullptr) return false;
    std::error_code error;
    output.removable = std::filesystem::is_regular_file(path, error);
    return true;
}

void openStandardOutput(OutputFile& output) {
    output = OutputFile{};
    output.path.assign(1, '-');
#ifdef _WIN32
    // PCM and archives are bytes: no newline translation on Windows.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    output.file = stdout;
    output.toStdout = true;
}

bool writeOutput(OutputFile& output, const void* data, size_t size) {
    if (output.failed || output.file == nullptr) return false;
    if (size > 0 && std::fwrite(data, 1, size, output.file) != size) output.failed = true;
    return !output.failed;
}

bool closeOutput(OutputFile& output) {
    if (output.file == nullptr) return false;
    bool ok = !output.failed;
    if (output.toStdout) {
        ok = std::fflush(output.file) == 0 && ok;
    } else {
        ok = std::fclose(output.file) == 0 && ok;
        if (!ok && output.removable) std::remove(output.path.c_str());
    }
    output.file = nullptr;
    return ok;
}

void discardOutput(OutputFile& output) {
    output.failed = true;
    closeOutput(output);
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    OutputFile output;
    if (!openOutputFile(output, path)) return false;
    writeOutput(output, bytes.data(), bytes.size());
    return closeOutput(output);
}
