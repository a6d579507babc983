// The token stream of a resource script after preprocessing: comments,
// #include of other scripts and of C headers (only their directives count),
// object-like #define / #undef, and #if / #ifdef / #ifndef / #elif / #else /
// #endif. Built-in style constants are predefined; <system> includes are
// skipped because those constants are already known.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "rc_compiler/rc_token.h"

namespace rc {

class Source : public TokenCursor {
public:
    explicit Source(std::vector<std::string> includeDirs);

    // Starts reading a file; false (with error()) if it cannot be read.
    bool open(const std::string& path);
    // Starts reading text held in memory, named `name` in messages.
    void openText(const std::string& name, const std::string& text);

    const Token& peek() override;
    Token next() override;
    void fail(const Token& at, const std::string& message) override;
    bool failed() const override { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Every file read, the main one first, for the build's dependency file.
    const std::vector<std::string>& dependencies() const { return dependencies_; }

private:
    struct File {
        std::string path;
        std::string text;
        size_t pos = 0;
        int line = 1;
        bool directivesOnly = false;
        bool atLineStart = true;
        size_t conditionDepth = 0;
    };
    struct Macro {
        std::vector<Token> body;
        bool functionLike = false;
    };
    struct Condition {
        bool parentActive;
        bool active;
        bool taken;
        bool sawElse;
    };

    void pushFile(const std::string& path, std::string text, bool directivesOnly);
    bool active() const { return conditions_.empty() || conditions_.back().active; }
    Token lexRaw();
    bool skipSpace(File& file, bool& sawSpace);
    static bool skipComment(File& file);
    Token lexToken(File& file);
    void lexString(File& file, Token& token);
    std::vector<Token> readDirectiveLine(File& file);
    void directive(std::vector<Token> tokens);
    void conditional(const std::string& name, std::vector<Token>& tokens);
    bool evaluateCondition(std::vector<Token>& tokens);
    void define(std::vector<Token>& tokens);
    void include(std::vector<Token>& tokens);
    std::optional<std::string> findInclude(const std::string& name) const;

    std::vector<std::string> includeDirs_;
    std::vector<File> files_;
    std::map<std::string, Macro> macros_;
    std::vector<Condition> conditions_;
    std::deque<Token> pending_;
    std::optional<Token> ready_;
    std::vector<std::string> dependencies_;
    std::string error_;
    Token endToken_;
};

}  // namespace rc
