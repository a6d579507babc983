// libsndfile's virtual I/O onto an output of io/: the encoder writes and
// seeks in the temporary beside the target, which becomes the target only
// when the whole file is written.
#pragma once

#include <sndfile.h>

#include <cstdint>

#include "io/output_file.h"

struct SndfileOutput {
    OutputFile output;
    int64_t length = 0;  // bytes in the file so far
};

// The callbacks; their user data is the SndfileOutput.
SF_VIRTUAL_IO* sndfileOutputIo();
