// Output of quibrel-cli's render and pack commands: a file or standard
// output, every write and the close checked, a partial file removed.
#include "output_file.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

bool openOutput(OutputFile& output, const std::string& path) {
    output = OutputFile{};
    output.path = path;
    if (path == "-") {
#ifdef _WIN32
        // PCM and archives are bytes: no newline translation on Windows.
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        output.file = stdout;
        output.toStdout = true;
        return true;
    }
    output.file = std::fopen(path.c_str(), "wb");
    if (output.file == nullptr) return false;
    std::error_code error;
    output.removable = std::filesystem::is_regular_file(path, error);
    return true;
}

bool writeOutput(OutputFile& output, const void* data, size_t size) {
    if (output.failed) return false;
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
