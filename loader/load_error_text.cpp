// The user-facing text of each load result.
#include "loader/load_song.h"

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
