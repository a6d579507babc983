// The virtual I/O callbacks: writes go through writeOutput (which notes the
// first failure), seeks and positions through the temporary's stream. The
// file is only ever written, so reads give nothing.
#include "sndfile_output.h"

#include <stdio.h>

#include <algorithm>

namespace {

SndfileOutput& outputOf(void* data) {
    return *static_cast<SndfileOutput*>(data);
}

sf_count_t fileLength(void* data) {
    return outputOf(data).length;
}

sf_count_t seekTo(sf_count_t offset, int whence, void* data) {
    SndfileOutput& target = outputOf(data);
    if (target.output.file == nullptr || fseeko(target.output.file, offset, whence) != 0) return -1;
    return ftello(target.output.file);
}

sf_count_t readNothing(void*, sf_count_t, void*) {
    return 0;
}

sf_count_t writeBytes(const void* bytes, sf_count_t count, void* data) {
    SndfileOutput& target = outputOf(data);
    if (count <= 0) return 0;
    if (!writeOutput(target.output, bytes, static_cast<size_t>(count))) return 0;
    const off_t here = ftello(target.output.file);
    if (here >= 0) target.length = std::max<int64_t>(target.length, here);
    return count;
}

sf_count_t position(void* data) {
    SndfileOutput& target = outputOf(data);
    return target.output.file == nullptr ? -1 : ftello(target.output.file);
}

SF_VIRTUAL_IO callbacks = {fileLength, seekTo, readNothing, writeBytes, position};

}  // namespace

SF_VIRTUAL_IO* sndfileOutputIo() {
    return &callbacks;
}
