// Writes a parsed script as a C++ source of resource tables that registers
// itself with the layer when the program starts.
#pragma once

#include <string>

#include "rc_compiler/rc_model.h"

namespace rc {

std::string writeTables(const Script& script, const std::string& scriptName);

}  // namespace rc
