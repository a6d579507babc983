// The temporaries being written right now, kept where a signal handler can
// reach them without allocating or locking.
#pragma once

#include <cstdio>
#include <string>

// Creates a new, empty file beside target with a name of its own, noted for
// removal on a signal from before it exists, and opens it for writing; null
// (errno set) if none can be made.
std::FILE* createTemporaryBeside(const std::string& target, std::string& temporary);

// Notes a temporary that a signal must remove; false if the table is full
// (the file is then only removed by its writer).
void registerTemporary(const std::string& temporary);
// The temporary is gone or has become the target: a signal leaves it alone.
void forgetTemporary(const std::string& temporary);
