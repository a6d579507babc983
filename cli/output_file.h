// Output of quibrel-cli's render and pack commands: a file or standard
// output, every write and the close checked, a partial file removed.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

struct OutputFile {
    std::FILE* file = nullptr;
    std::string path;
    bool toStdout = false;
    bool removable = false;  // a regular file, deleted when the output fails
    bool failed = false;
};

// Opens path for writing ("-" is standard output). False if it cannot be opened.
bool openOutput(OutputFile& output, const std::string& path);

// Appends size bytes; false once any write has failed.
bool writeOutput(OutputFile& output, const void* data, size_t size);

// Closes the output. False if a write or the close failed; a regular file is
// then removed so that nothing incomplete is left behind.
bool closeOutput(OutputFile& output);
