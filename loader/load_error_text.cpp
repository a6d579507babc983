// The user-facing text of each load result.
#include "loader/load_song.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

const char* loadErrorText(LoadError error) {
    switch (error) {
        case LoadError::Ok:
            return "No error.";
        case LoadError::DepackingError:
            return "YM File Depacking Error.";
        case LoadError::BadFormat:
            return "YM File has a bad Format.";
        case LoadError::NotFound:
            return "YM File Not Found.";
        case LoadError::Corrupted:
            return "YM File is corrupted.";
        case LoadError::OutOfMemory:
            break;  // no text of its own
    }
    return "YM Invalid error.";
}

std::string describeLoadFailure(LoadError error, const char* path) {
    std::string text = loadErrorText(error);
    if (error != LoadError::NotFound) return text;
    // The loader keeps only its result code; asking again tells why.
    errno = 0;
    std::FILE* file = std::fopen(path, "rb");
    const int reason = errno;
    if (file != nullptr) {
        std::fclose(file);
    } else if (reason != 0) {
        text += std::string(" (") + std::strerror(reason) + ")";
    }
    return text;
}
