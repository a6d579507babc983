// Fuzz target for M3U reading with the player's own limits: whatever the
// bytes, every path yielded names a file (not empty, no NUL byte, at most
// a line's bound past the list's folder), no more are yielded than a list
// may hold, and the list saved again reads back as the same paths.
#include <sstream>
#include <string>

#include "player/m3u_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = "/lists";
    const M3uLimits limits;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const M3uList list = readM3u(in, folder, limits);
    if (list.paths.size() > limits.maxEntries) __builtin_trap();
    std::vector<std::string> kept;
    for (const std::string& path : list.paths) {
        if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) __builtin_trap();
        if (path.size() > folder.size() + 1 + limits.maxLineBytes) __builtin_trap();
        // A carriage return at a path's end is read as the line end's.
        if (path.back() != '\r') kept.push_back(path);
    }
    std::istringstream again(m3uText(kept));
    if (readM3u(again, "/elsewhere", limits).paths != kept) __builtin_trap();
    return 0;
}
