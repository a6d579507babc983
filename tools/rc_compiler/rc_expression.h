// Integer expressions of resource scripts and preprocessor conditions, with
// C precedence; NOT is the script's word for bitwise complement.
#pragma once

#include <cstdint>

#include "rc_compiler/rc_token.h"

namespace rc {

// Reads one expression. Identifiers left after macro expansion are errors,
// unless unknownIsZero (preprocessor conditions, where they count as 0).
int64_t evaluateExpression(TokenCursor& cursor, bool unknownIsZero = false);

// Reads an operand of the "|" chain: everything that binds tighter than "|".
int64_t evaluateOperand(TokenCursor& cursor);

// True when the next token can begin an expression.
bool startsExpression(const Token& token);

}  // namespace rc
