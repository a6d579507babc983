// The constants a resource script may use without defining them: window,
// dialog and control styles and the standard dialog ids, with the values of
// the layer's own windows.h.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace rc {

const std::vector<std::pair<const char*, int64_t>>& builtinSymbols();

}  // namespace rc
