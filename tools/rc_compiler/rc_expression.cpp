// Recursive-descent evaluation of integer expressions, one function per
// precedence level, lowest first.
#include "rc_compiler/rc_expression.h"

#include <cctype>
#include <strings.h>

namespace rc {

// Computes an expression while reading it, without building a tree: each level of Evaluator gets
// its operands from the next tighter level and applies its own operators to a running value. All
// levels share one token cursor, which also holds the failure state, so an error deep down ends
// the loops above it and the number returned then means nothing. Keywords are matched without
// regard to case.
bool isKeyword(const Token& token, const char* keyword) {
    return token.kind == TokenKind::Identifier && strcasecmp(token.text.c_str(), keyword) == 0;
}

bool TokenCursor::accept(const char* punct) {
    if (!isPunct(peek(), punct)) return false;
    next();
    return true;
}

// On a mismatch the offending token stays unread and the cursor is marked as failed.
bool TokenCursor::expect(const char* punct) {
    if (accept(punct)) return true;
    fail(peek(), std::string("expected '") + punct + "'");
    return false;
}

namespace {

struct Evaluator {
    TokenCursor& cursor;
    bool unknownIsZero;

    // A binary level: operands from `lower`, joined by any of `ops`.
    template <typename Lower, typename Apply>
    int64_t binary(std::initializer_list<const char*> ops, Lower lower, Apply apply) {
        int64_t value = lower();
        for (;;) {
            const char* matched = nullptr;
            for (const char* op : ops)
                if (isPunct(cursor.peek(), op)) matched = op;
            // An operator of another level matches nothing here and stays unread for the caller's
            // level.
            if (matched == nullptr || cursor.failed()) return value;
            Token at = cursor.next();
            // Folding each right operand into value makes the operators left-associative: "10 - 4
            // - 3" is (10 - 4) - 3 = 3.
            value = apply(at, matched, value, lower());
        }
    }

    int64_t logicalOr() {
        // There is no short circuit: binary has read and evaluated the right operand before the
        // lambda runs, because its tokens must be consumed whatever the left value is.
        return binary(
            {"||"}, [&] { return logicalAnd(); },
            [](const Token&, const char*, int64_t a, int64_t b) { return int64_t(a || b); });
    }
    int64_t logicalAnd() {
        return binary(
            {"&&"}, [&] { return bitOr(); },
            [](const Token&, const char*, int64_t a, int64_t b) { return int64_t(a && b); });
    }
    int64_t bitOr() {
        return binary(
            {"|"}, [&] { return bitXor(); },
            [](const Token&, const char*, int64_t a, int64_t b) { return a | b; });
    }
    int64_t bitXor() {
        return binary(
            {"^"}, [&] { return bitAnd(); },
            [](const Token&, const char*, int64_t a, int64_t b) { return a ^ b; });
    }
    int64_t bitAnd() {
        return binary(
            {"&"}, [&] { return equality(); },
            [](const Token&, const char*, int64_t a, int64_t b) { return a & b; });
    }
    int64_t equality() {
        return binary(
            {"==", "!="}, [&] { return relation(); },
            [](const Token&, const char* op, int64_t a, int64_t b) {
                return int64_t(op[0] == '=' ? a == b : a != b);
            });
    }
    int64_t relation() {
        return binary(
            {"<", ">", "<=", ">="}, [&] { return shift(); },
            [](const Token&, const char* op, int64_t a, int64_t b) {
                std::string o = op;
                return int64_t(o == "<" ? a < b : o == ">" ? a > b : o == "<=" ? a <= b : a >= b);
            });
    }
    int64_t shift() {
        return binary(
            {"<<", ">>"}, [&] { return additive(); },
            [](const Token&, const char* op, int64_t a, int64_t b) {
                // The mask keeps the count in 0..63, where a 64-bit shift is defined; a count of
                // 65 shifts by 1.
                int64_t count = b & 63;
                return op[0] == '<' ? int64_t(uint64_t(a) << count) : a >> count;
            });
    }
    int64_t additive() {
        return binary(
            {"+", "-"}, [&] { return multiplicative(); },
            [](const Token&, const char* op, int64_t a, int64_t b) {
                // Unsigned arithmetic wraps around, where signed overflow would be undefined.
                return int64_t(op[0] == '+' ? uint64_t(a) + uint64_t(b) : uint64_t(a) - uint64_t(b));
            });
    }
    int64_t multiplicative() {
        return binary(
            {"*", "/", "%"}, [&] { return unary(); },
            [&](const Token& at, const char* op, int64_t a, int64_t b) {
                if (op[0] == '*') return int64_t(uint64_t(a) * uint64_t(b));
                if (b == 0) {
                    // The failure is recorded at the divisor's operator, and the 0 only fills the
                    // place of a result.
                    cursor.fail(at, "division by zero");
                    return int64_t(0);
                }
                return op[0] == '/' ? a / b : a % b;
            });
    }

    int64_t unary() {
        const Token& token = cursor.peek();
        // Each prefix operator calls unary again, so they can be stacked: "-~5" is -(-6) = 6.
        // Subtracting from an unsigned zero lets even the smallest value be negated without
        // overflow.
        if (isPunct(token, "-")) return cursor.next(), int64_t(0 - uint64_t(unary()));
        if (isPunct(token, "+")) return cursor.next(), unary();
        if (isPunct(token, "~") || isKeyword(token, "NOT")) return cursor.next(), ~unary();
        if (isPunct(token, "!")) return cursor.next(), int64_t(!unary());
        return primary();
    }

    int64_t primary() {
        Token token = cursor.next();
        if (token.kind == TokenKind::Number) return token.number;
        if (isPunct(token, "(")) {
            // Parentheses start again at the loosest level, so any operator may stand inside them.
            int64_t value = logicalOr();
            cursor.expect(")");
            return value;
        }
        if (token.kind == TokenKind::Identifier && unknownIsZero) return 0;
        // An error already recorded is kept rather than replaced by one that follows from it.
        if (!cursor.failed()) {
            if (token.kind == TokenKind::Identifier)
                cursor.fail(token, "unknown symbol '" + token.text + "'");
            else
                cursor.fail(token, "expected a number");
        }
        return 0;
    }
};

}  // namespace

int64_t evaluateExpression(TokenCursor& cursor, bool unknownIsZero) {
    Evaluator evaluator{cursor, unknownIsZero};
    return evaluator.logicalOr();
}

int64_t evaluateOperand(TokenCursor& cursor) {
    Evaluator evaluator{cursor, false};
    // Entering just below bitOr leaves a "|" unread: on "1 | 2" this returns 1 with the cursor at
    // the "|".
    return evaluator.bitXor();
}

// Mirrors what unary and primary accept when unknown names are errors, so a new prefix operator
// there has to be added here too.
bool startsExpression(const Token& token) {
    if (token.kind == TokenKind::Number) return true;
    if (token.kind == TokenKind::Identifier) return isKeyword(token, "NOT");
    return isPunct(token, "(") || isPunct(token, "-") || isPunct(token, "+") || isPunct(token, "~") ||
           isPunct(token, "!");
}

}  // namespace rc
