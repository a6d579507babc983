// Files written for the user: whole or not at all. Every write and the close
// are checked; on any failure a regular file that was being written is
// removed, while a device or a pipe (/dev/full, standard output) is left alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct OutputFile {
    std::FILE* file = nullptr;
    std::string path;
    bool toStdout = false;
    bool removable = false;  // a regular file, deleted when the output fails
    bool failed = false;     // some write failed; closing reports it
};

// Creates or truncates path for writing. False if it cannot be opened.
bool openOutputFile(OutputFile& output, const std::string& path);
// Standard output, in binary mode where the system would translate newlines.
void openStandardOutput(OutputFile& output);

// Appends size bytes; false once any write has failed.
bool writeOutput(OutputFile& output, const void* data, size_t size);

// Closes the output. False if a write or the close failed; what was written
// to a regular file is then removed.
bool closeOutput(OutputFile& output);
// Gives the output up: closes it and removes what was written to a regular file.
void discardOutput(OutputFile& output);

// The whole of bytes into path, or no file.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
