// Files written for the user: a temporary beside the target, renamed over it
// once complete; devices and pipes written directly.
#include "io/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "temporary_registry.h"

namespace fs = std::filesystem;

namespace {

// The file a write to path lands in: links followed, so that a link to a
// song folder's file keeps pointing at the new file.
std::string resolvedTarget(const std::string& path) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) return path;
    fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

// Something that exists and is not a regular file: a device, a pipe, a socket.
bool isSpecialFile(const std::string& path) {
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    return !error && fs::exists(status) && !fs::is_regular_file(status);
}

void noteFailure(OutputFile& output) {
    if (output.error == 0) output.error = errno != 0 ? errno : EIO;
    output.failed = true;
}

// The temporary takes the target's permissions, where there was a target.
void keepTargetMode(const OutputFile& output) {
    std::error_code error;
    fs::file_status status = fs::status(output.target, error);
    if (error || !fs::exists(status)) return;
    fs::permissions(output.temporary, status.permissions(), error);
}

// Flushes the temporary to the disk before it replaces the target, so that
// a crash right after the rename cannot leave an empty file.
bool flushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// The complete temporary takes the target's place in one step.
bool replaceTarget(OutputFile& output) {
#ifdef _WIN32
    if (MoveFileExA(output.temporary.c_str(), output.target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    output.error = EACCES;
    return false;
#else
    if (std::rename(output.temporary.c_str(), output.target.c_str()) == 0) return true;
    output.error = errno;
    return false;
#endif
}

void removeTemporary(OutputFile& output) {
    if (output.temporary.empty()) return;
    std::remove(output.temporary.c_str());
    forgetTemporary(output.temporary);
    output.temporary.clear();
}

}  // namespace

bool openOutputFile(OutputFile& output, const std::string& path) {
    output = OutputFile{};
    output.path = path;
    output.target = resolvedTarget(path);
    errno = 0;
    if (isSpecialFile(output.target)) {
        output.file = std::fopen(output.target.c_str(), "wb");
    } else {
        output.file = createTemporaryBeside(output.target, output.temporary);
    }
    if (output.file == nullptr) noteFailure(output);
    return output.file != nullptr;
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
    errno = 0;
    if (size > 0 && std::fwrite(data, 1, size, output.file) != size) noteFailure(output);
    return !output.failed;
}

bool closeOutput(OutputFile& output) {
    if (output.file == nullptr) return false;
    errno = 0;
    if (output.toStdout) {
        if (std::fflush(output.file) != 0) noteFailure(output);
    } else {
        if (!output.failed && !output.temporary.empty() && !flushToDisk(output.file)) noteFailure(output);
        if (std::fclose(output.file) != 0) noteFailure(output);
    }
    output.file = nullptr;
    if (output.failed) {
        removeTemporary(output);
        return false;
    }
    if (output.temporary.empty()) return true;
    keepTargetMode(output);
    if (!replaceTarget(output)) {
        output.failed = true;
        removeTemporary(output);
        return false;
    }
    forgetTemporary(output.temporary);
    output.temporary.clear();
    return true;
}

void discardOutput(OutputFile& output) {
    output.failed = true;
    if (output.file != nullptr && !output.toStdout) std::fclose(output.file);
    output.file = nullptr;
    removeTemporary(output);
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    OutputFile output;
    if (!openOutputFile(output, path)) return false;
    writeOutput(output, bytes.data(), bytes.size());
    return closeOutput(output);
}

bool isSameFile(const std::string& first, const std::string& second) {
    std::error_code error;
    return fs::equivalent(first, second, error) && !error;
}

std::string systemErrorText(int error) {
    return std::strerror(error);
}
