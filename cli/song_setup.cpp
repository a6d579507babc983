// Steps every quibrel-cli command shares: loading or reading a song and
// opening an output, with each failure reported on standard error.
#include <cstdio>

#include "commands.h"
#include "exit_status.h"
#include "formats/read_song.h"
#include "io/output_file.h"
#include "io/printable.h"
#include "loader/load_song.h"

// Dereferences loaded.chip, so the caller needs a chip in place first. exitStatus is written only
// on failure.
bool loadSongOrReport(const std::string& path, LoadedSong& loaded, int& exitStatus) {
    LoadError result = loadSong(*loaded.chip, loaded.song, path.c_str());
    if (result == LoadError::Ok) return true;
    exitStatus = reportFailure(path, describeLoadFailure(result, path.c_str()), loadExitStatus(result));
    return false;
}

bool openCliOutput(OutputFile& output, const std::string& path, const std::string& input) {
    // "-" means standard output and is settled before any file check.
    if (path == "-") {
        openStandardOutput(output);
        return true;
    }
    // Must come before openOutputFile, so that the input is never opened as its own output.
    if (isSameFile(path, input)) {
        reportFailure(path, "is the input file itself; choose another output", kExitOutput);
        return false;
    }
    if (openOutputFile(output, path)) return true;
    reportFailure(path, outputFailure("cannot be created", output), kExitOutput);
    return false;
}

// Hands status back unchanged, so a caller can report and return in one statement, as
// runSongRender does.
int reportFailure(const std::string& name, const std::string& what, int status) {
    std::fprintf(stderr, "quibrel-cli: %s: %s\n", printable(name).c_str(), printable(what).c_str());
    return status;
}

std::string outputFailure(const char* what, const OutputFile& output) {
    // Error 0 means there is no system reason to add; otherwise it follows in brackets, as in
    // "writing failed (reason)".
    if (output.error == 0) return what;
    return std::string(what) + " (" + systemErrorText(output.error) + ")";
}

// On failure the text comes from the whole result, the exit status from its error code alone.
bool readSongOrReport(const std::string& path, SongRecord& song, int& exitStatus, SongReadDepth depth) {
    const SongReadResult result = readSongFile(path.c_str(), song, depth);
    if (result.error == SongReadError::Ok) return true;
    exitStatus = reportFailure(path, songReadFailure(result), readExitStatus(result.error));
    return false;
}

int finishStandardOutput() {
    // The flush brings out errors still hidden in the buffer; ferror catches an earlier failed
    // printf, whose result runSongInfo does not check.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "quibrel-cli: standard output: writing failed\n");
        return kExitOutput;
    }
    return kExitOk;
}
