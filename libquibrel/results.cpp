// The results' words, and the last failure's message kept per thread so
// that songs on different threads never see each other's.
#include <string>

#include "song_handle.h"

namespace {
// A failing call passes its code through failWith, which stores the words for it and hands the
// same code back, so the caller can fail in a single return statement. quibrel_error_message then
// reads those words on the same thread. Nothing here clears them on success, so they mean
// something only right after a call that failed.
thread_local std::string lastMessage;
}

void setErrorMessage(const std::string& message) {
    lastMessage = message;
}

quibrel_result failWith(quibrel_result result) {
    setErrorMessage(quibrel_result_text(result));
    return result;
}

quibrel_result failWith(quibrel_result result, const std::string& message) {
    setErrorMessage(message);
    return result;
}

// The pointer leads into this thread's string: its next failure may overwrite or move the text, so
// a caller who keeps the words must copy them first.
extern "C" const char* quibrel_error_message(void) {
    return lastMessage.c_str();
}

extern "C" const char* quibrel_result_text(quibrel_result result) {
    switch (result) {
        case QUIBREL_OK:
            return "no error";
        case QUIBREL_ERROR_CANNOT_OPEN:
            return "the file cannot be opened or read";
        case QUIBREL_ERROR_TOO_LARGE:
            return "the file or its member is larger than 256 MiB";
        case QUIBREL_ERROR_UNKNOWN_FORMAT:
            return "not a YM song or LHA archive";
        case QUIBREL_ERROR_UNSUPPORTED_FORMAT:
            return "a kind of file that is not supported";
        case QUIBREL_ERROR_DAMAGED_ARCHIVE:
            return "the LHA header is damaged";
        case QUIBREL_ERROR_DEPACKING:
            return "the packed data are damaged";
        case QUIBREL_ERROR_DAMAGED_SONG:
            return "the song's header or data are damaged";
        case QUIBREL_ERROR_OUT_OF_MEMORY:
            return "out of memory";
        case QUIBREL_ERROR_ENGINE_REFUSED:
            return "the engine cannot play this song at these settings";
        case QUIBREL_ERROR_INVALID_ARGUMENT:
            return "invalid argument";
    }
    // Reached only by a number that is none of the cases, which a C caller can pass.
    return "unknown result";
}
