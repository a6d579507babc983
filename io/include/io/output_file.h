// Files written for the user: whole or not at all, and never at the cost of
// the file they replace. A regular file is written beside its target under a
// temporary name and renamed over the target only once it is complete and
// closed; a failure, or an interruption (see removeTemporariesOnSignals),
// leaves the old file untouched and no half file behind. A device or a pipe
// (/dev/full, standard output) is written directly and never removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct OutputFile {
    std::FILE* file = nullptr;
    std::string path;       // the target as named by the user
    std::string target;     // the file the temporary replaces (links followed)
    std::string temporary;  // the file being written; empty when writing the target directly
    bool toStdout = false;
    bool failed = false;  // some write failed; closing reports it
    int error = 0;        // the system's error number of the first failure, 0 if none
};

// Opens path for writing. False if it cannot be opened (error says why).
bool openOutputFile(OutputFile& output, const std::string& path);
// Standard output, in binary mode where the system would translate newlines.
void openStandardOutput(OutputFile& output);

// Appends size bytes; false once any write has failed.
bool writeOutput(OutputFile& output, const void* data, size_t size);

// Finishes the output: the temporary becomes the target, with the mode the
// target had. False if a write, the close or the rename failed; the
// temporary is then removed and the target left as it was.
bool closeOutput(OutputFile& output);
// Gives the output up: closes it and removes the temporary.
void discardOutput(OutputFile& output);

// The whole of bytes into path, or no change to it.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// True when both paths name one existing file (same device and inode, links
// followed): an output that would overwrite its own input.
bool isSameFile(const std::string& first, const std::string& second);

// From now on SIGINT and SIGTERM remove every temporary still being written,
// then end the program as the signal would have (its exit status).
void removeTemporariesOnSignals();
// The same for every signal that ends a program run from a terminal
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT), leaving a signal that whoever
// started us ignores ignored; no temporary is made once one has come.
void removeTemporariesOnEndingSignals();

// The system's words for an error number, e.g. "Permission denied".
std::string systemErrorText(int error);
