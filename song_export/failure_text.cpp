// The words of an export's failures.
#include "song_export/failure_text.h"

#include "io/output_file.h"

std::string songReadFailure(const SongReadResult& result) {
    return std::string(songReadErrorText(result.error)) + ": " + result.detail;
}

std::string withReason(const char* what, int systemError, const std::string& detail) {
    std::string text = what;
    if (systemError != 0) return text + " (" + systemErrorText(systemError) + ")";
    return detail.empty() ? text : text + " (" + detail + ")";
}
