// Parses the statements of a resource script: MENU and DIALOG / DIALOGEX
// resources are kept, other resources and STRINGTABLE / LANGUAGE are skipped.
#pragma once

#include "rc_compiler/rc_model.h"
#include "rc_compiler/rc_token.h"

namespace rc {

// Reads the whole script; false after the first error, which the cursor holds.
bool parseScript(TokenCursor& cursor, Script& script);

}  // namespace rc
