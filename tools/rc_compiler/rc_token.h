// Tokens of a resource script and the cursor interface that the expression
// evaluator and the parser read them through.
#pragma once

#include <cstdint>
#include <string>

namespace rc {

enum class TokenKind { Identifier, Number, String, Punct, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;  // identifier, punctuation, or the decoded string
    int64_t number = 0;
    std::string file;
    int line = 0;
    bool spaceBefore = false;  // tells "#define F(x)" from "#define F (x)"
};

inline bool isPunct(const Token& token, const char* text) {
    return token.kind == TokenKind::Punct && token.text == text;
}

// Case-insensitive keyword test: resource scripts accept keywords in any case.
bool isKeyword(const Token& token, const char* keyword);

// A stream of tokens with a sticky error: after the first failure every
// caller sees failed() and stops at its next check.
class TokenCursor {
public:
    virtual ~TokenCursor() = default;
    virtual const Token& peek() = 0;
    virtual Token next() = 0;
    virtual void fail(const Token& at, const std::string& message) = 0;
    virtual bool failed() const = 0;

    // Consumes the punctuation if it is next.
    bool accept(const char* punct);
    // Consumes the punctuation or fails naming what was expected.
    bool expect(const char* punct);
};

}  // namespace rc
