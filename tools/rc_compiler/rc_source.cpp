// Preprocessing and lexing of resource scripts: files are read whole, lexed on
// demand, and directives are handled where they stand.
#include "rc_compiler/rc_source.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>

#include "rc_compiler/rc_expression.h"
#include "rc_compiler/rc_symbols.h"

namespace rc {

namespace {

// Turns script text into preprocessed tokens that the caller pulls one at a time with peek and
// next. peek draws on pending_, which holds macro bodies still being expanded, and otherwise on
// lexRaw, which reads the file on top of files_ and obeys directives as it meets them, so a
// #define affects tokens read after it. An #include pushes a file, whose tokens come before the
// rest of the including one. The open files share conditions_, which decides whether a token is
// returned or dropped. Call open or openText before the first peek; the first error ends the
// stream.
constexpr size_t kMaxIncludeDepth = 32;
// Bounds the work for a macro that names itself, such as "#define A A". The count restarts with
// each token peek has to fetch and with each condition.
constexpr int kMaxExpansions = 10000;

// Tokens of one directive line, read by the expression evaluator.
class VectorCursor : public TokenCursor {
public:
    VectorCursor(std::vector<Token> tokens, Token end, TokenCursor& owner)
        : tokens_(std::move(tokens)), end_(std::move(end)), owner_(owner) {}
    // Once the tokens run out or the owner has failed, the evaluator sees end_, so it needs no
    // bounds check of its own.
    const Token& peek() override { return index_ < tokens_.size() && !failed() ? tokens_[index_] : end_; }
    Token next() override {
        Token token = peek();
        if (index_ < tokens_.size()) ++index_;
        return token;
    }
    // Errors go to the owning Source, so a bad condition stops the whole stream and not just this
    // line.
    void fail(const Token& at, const std::string& message) override { owner_.fail(at, message); }
    bool failed() const override { return owner_.failed(); }

private:
    std::vector<Token> tokens_;
    Token end_;
    size_t index_ = 0;
    TokenCursor& owner_;
};

bool readWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    // For an empty file this sets the fail bit on buffer, not on in, so the result is empty text
    // and true.
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

bool isScriptExtension(const std::string& path) {
    size_t dot = path.rfind('.');
    // A slash after the last dot means the dot belongs to a directory: "res.d/menu" has no
    // extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    return strcasecmp(ext.c_str(), "rc") == 0 || strcasecmp(ext.c_str(), "rc2") == 0 ||
           strcasecmp(ext.c_str(), "dlg") == 0;
}

bool isIdentifierStart(char c) {
    // The cast matters because a negative char passed to isalpha is undefined, and bytes above 127
    // may be negative.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Decodes the escape after a backslash at pos: \n \t \r \a \\ \" and octal
// or hex codes; an unknown escape keeps its backslash.
void appendEscape(const std::string& text, size_t& pos, std::string& out) {
    // Reads at most maxDigits digits and appends one char: \101 gives 1*64 + 0*8 + 1 = 65, the
    // letter A, and so does \x41.
    auto digitsWhile = [&](int base, int maxDigits, auto isDigit) {
        int value = 0;
        for (int i = 0; i < maxDigits && pos < text.size() && isDigit(text[pos]); ++i)
            value = value * base + std::stoi(std::string(1, text[pos++]), nullptr, base);
        out += static_cast<char>(value);
    };
    auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    // The two arrays run in parallel: the index of a letter in kNames picks its character in
    // kDecoded, so they must be changed together.
    static const char kNames[] = "ntra\\\"";
    static const char kDecoded[] = "\n\t\r\a\\\"";
    char e = text[pos];
    const char* simple = std::strchr(kNames, e);
    // strchr also finds the terminating zero, so a zero byte in the text has to be ruled out
    // separately.
    if (e != '\0' && simple != nullptr) {
        out += kDecoded[simple - kNames];
        ++pos;
    } else if (isOctal(e)) {
        digitsWhile(8, 3, isOctal);
    } else if (e == 'x' && pos + 1 < text.size() && isHex(text[pos + 1])) {
        ++pos;
        digitsWhile(16, 2, isHex);
    } else {
        // pos stays on the character after the backslash, and lexString then appends it as plain
        // text: "\d" yields both characters.
        out += '\\';
    }
}

}  // namespace

Source::Source(std::vector<std::string> includeDirs) : includeDirs_(std::move(includeDirs)) {
    // Built-in constants become ordinary one-token macros, so #ifdef sees them and a script can
    // redefine or #undef them. A negative value is a single Number token, not a minus sign and a
    // number.
    for (const auto& [name, value] : builtinSymbols()) {
        Token token;
        token.kind = TokenKind::Number;
        token.number = value;
        token.text = std::to_string(value);
        macros_[name].body.push_back(token);
    }
}

bool Source::open(const std::string& path) {
    std::string text;
    if (!readWholeFile(path, text)) {
        Token at;
        // The line stays 0 because no text was read, so the message starts with "path:0: error:".
        at.file = path;
        fail(at, "cannot read the file");
        return false;
    }
    pushFile(path, std::move(text), !isScriptExtension(path));
    return true;
}

void Source::openText(const std::string& name, const std::string& text) {
    pushFile(name, text, false);
}

void Source::pushFile(const std::string& path, std::string text, bool directivesOnly) {
    File file;
    file.path = path;
    file.text = std::move(text);
    file.directivesOnly = directivesOnly;
    // Remembers how many conditions were open on entry. The file must end at this depth, and its
    // #else, #elif and #endif cannot touch conditions below it.
    file.conditionDepth = conditions_.size();
    files_.push_back(std::move(file));
    // A file included twice is listed twice.
    dependencies_.push_back(path);
}

void Source::fail(const Token& at, const std::string& message) {
    // Keeps the first message; later ones are usually consequences of it.
    if (!error_.empty()) return;
    error_ = at.file + ":" + std::to_string(at.line) + ": error: " + message;
}

// Fills ready_ with the next token that is not an object-like macro name and keeps it until next()
// takes it, so repeated peeks return the same token. A macro with an empty body simply vanishes
// and the loop goes on.
const Token& Source::peek() {
    int expansions = 0;
    while (!ready_ && !failed()) {
        Token token;
        if (!pending_.empty()) {
            token = std::move(pending_.front());
            pending_.pop_front();
        } else {
            token = lexRaw();
        }
        auto macro = token.kind == TokenKind::Identifier ? macros_.find(token.text) : macros_.end();
        if (macro == macros_.end() || macro->second.functionLike) {
            ready_ = std::move(token);
            break;
        }
        if (++expansions > kMaxExpansions) fail(token, "macro '" + token.text + "' expands without end");
        // The expansion stands where the name stood, for messages.
        for (auto it = macro->second.body.rbegin(); it != macro->second.body.rend(); ++it) {
            Token copy = *it;
            copy.file = token.file;
            copy.line = token.line;
            pending_.push_front(std::move(copy));
        }
    }
    if (failed()) return endToken_;
    return *ready_;
}

Token Source::next() {
    // The copy is needed because peek returns a reference into ready_, which the next line
    // empties.
    Token token = peek();
    ready_.reset();
    return token;
}

// Skips a // or /* */ comment at the position, counting the lines it spans;
// false when none starts there.
bool Source::skipComment(File& file) {
    const std::string& text = file.text;
    if (text.compare(file.pos, 2, "//") == 0) {
        while (file.pos < text.size() && text[file.pos] != '\n') ++file.pos;
        return true;
    }
    if (text.compare(file.pos, 2, "/*") != 0) return false;
    size_t close = text.find("*/", file.pos + 2);
    size_t stop = close == std::string::npos ? text.size() : close + 2;
    for (size_t i = file.pos; i < stop; ++i) file.line += text[i] == '\n';
    file.pos = stop;
    return true;
}

// Skips blanks and comments; false when the file has ended.
bool Source::skipSpace(File& file, bool& sawSpace) {
    const std::string& text = file.text;
    while (file.pos < text.size()) {
        char c = text[file.pos];
        if (c == '\n') {
            ++file.line;
            file.atLineStart = true;
            ++file.pos;
        } else if (std::isspace(static_cast<unsigned char>(c)) ||
                   (c == '\\' && file.pos + 1 < text.size() && text[file.pos + 1] == '\n')) {
            // Only the backslash of a continued line is passed here; the newline is left for the
            // next round, which counts it.
            ++file.pos;
        } else if (!skipComment(file)) {
            return true;
        }
        sawSpace = true;
    }
    return false;
}

Token Source::lexRaw() {
    while (!files_.empty() && !failed()) {
        File& file = files_.back();
        bool sawSpace = false;
        if (!skipSpace(file, sawSpace)) {
            // Overwritten at the end of each file, so the final End token carries the position
            // where the outermost file ended.
            endToken_.file = file.path;
            endToken_.line = file.line;
            if (conditions_.size() != file.conditionDepth) fail(endToken_, "#if without #endif");
            files_.pop_back();
            continue;
        }
        // A # counts as a directive only when no token precedes it on its line; elsewhere it is
        // lexed as punctuation.
        if (file.text[file.pos] == '#' && file.atLineStart) {
            ++file.pos;
            // An #include may grow files_ and so invalidate the reference file. The directive line
            // is read to its end first, and the loop then fetches the top file afresh.
            directive(readDirectiveLine(file));
            continue;
        }
        file.atLineStart = false;
        Token token = lexToken(file);
        token.spaceBefore = sawSpace;
        // Tokens in a skipped branch or in a header are still lexed, so that a # or a comment mark
        // inside a string is not mistaken for a real one, and are then dropped.
        if (active() && !file.directivesOnly) return token;
    }
    return endToken_;
}

Token Source::lexToken(File& file) {
    const std::string& text = file.text;
    Token token;
    token.file = file.path;
    token.line = file.line;
    char c = text[file.pos];
    // Must be tested before identifiers, since L could start one. The prefix is dropped: L"OK"
    // gives the same token as "OK".
    if (c == '"' || (c == 'L' && file.pos + 1 < text.size() && text[file.pos + 1] == '"')) {
        file.pos += c == 'L' ? 2 : 1;
        lexString(file, token);
    } else if (isIdentifierStart(c)) {
        size_t start = file.pos;
        while (file.pos < text.size() && isIdentifierChar(text[file.pos])) ++file.pos;
        token.kind = TokenKind::Identifier;
        token.text = text.substr(start, file.pos - start);
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
        size_t start = file.pos;
        while (file.pos < text.size() && isIdentifierChar(text[file.pos])) ++file.pos;
        token.kind = TokenKind::Number;
        token.text = text.substr(start, file.pos - start);
        char* end = nullptr;
        // Base 0 lets the prefix choose: 0x10 is 16, 010 is 8 and 10 is 10. Any u and l suffix
        // letters are then passed over, and whatever remains makes the number malformed.
        token.number = static_cast<int64_t>(std::strtoull(token.text.c_str(), &end, 0));
        while (*end == 'u' || *end == 'U' || *end == 'l' || *end == 'L') ++end;
        // Skipped branches and header bodies may hold C text such as 1e5, which is no error there
        // because the token is dropped.
        if (*end != '\0' && active() && !file.directivesOnly)
            fail(token, "malformed number '" + token.text + "'");
    } else {
        static const char* const pairs[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
        token.kind = TokenKind::Punct;
        token.text = std::string(1, c);
        // A two-character operator replaces the single character, so << is one token and not two.
        for (const char* pair : pairs)
            if (text.compare(file.pos, 2, pair) == 0) token.text = pair;
        file.pos += token.text.size();
    }
    return token;
}

// Decodes a string literal: "" stands for one quote, and the usual backslash
// escapes are understood; an unknown escape keeps its backslash.
void Source::lexString(File& file, Token& token) {
    // On entry pos is just past the opening quote. The text "say ""hi""" between its outer quotes
    // decodes to say "hi", as each doubled quote adds one.
    const std::string& text = file.text;
    token.kind = TokenKind::String;
    for (;;) {
        // The newline is left unread so that skipSpace still counts it.
        if (file.pos >= text.size() || text[file.pos] == '\n') {
            if (active() && !file.directivesOnly) fail(token, "unterminated string");
            return;
        }
        char c = text[file.pos++];
        if (c == '"') {
            if (file.pos < text.size() && text[file.pos] == '"') {
                token.text += '"';
                ++file.pos;
                continue;
            }
            return;
        }
        if (c != '\\' || file.pos >= text.size()) {
            token.text += c;
            continue;
        }
        appendEscape(text, file.pos, token.text);
    }
}

// Reads the rest of a directive line (joining continued lines, dropping
// comments) and lexes it.
std::vector<Token> Source::readDirectiveLine(File& file) {
    const std::string& text = file.text;
    File line;
    line.path = file.path;
    // The tokens carry the line where the directive starts, even if it continues over several.
    line.line = file.line;
    // Stops at the newline without consuming it; skipSpace then counts it and marks the next line
    // start, which the following directive depends on.
    while (file.pos < text.size() && text[file.pos] != '\n') {
        char c = text[file.pos];
        if (c == '\\' && file.pos + 1 < text.size() && text[file.pos + 1] == '\n') {
            file.pos += 2;
            ++file.line;
            line.text += ' ';
        } else if (skipComment(file)) {
            line.text += ' ';
        } else if (c == '"') {
            // Quoted text is copied whole so that // inside a string is not taken for a comment.
            size_t close = file.pos + 1;
            while (close < text.size() && text[close] != '"' && text[close] != '\n') ++close;
            size_t stop = close < text.size() && text[close] == '"' ? close + 1 : close;
            line.text += text.substr(file.pos, stop - file.pos);
            file.pos = stop;
        } else {
            line.text += c;
            ++file.pos;
        }
    }
    std::vector<Token> tokens;
    bool sawSpace = false;
    while (!failed() && skipSpace(line, sawSpace)) {
        Token token = lexToken(line);
        token.spaceBefore = sawSpace;
        sawSpace = false;
        tokens.push_back(std::move(token));
    }
    return tokens;
}

void Source::directive(std::vector<Token> tokens) {
    if (tokens.empty() || tokens[0].kind != TokenKind::Identifier) return;  // "#" alone, or a line marker
    const std::string& name = tokens[0].text;
    // Conditionals are handled even in skipped text, because nested #if and #endif must still pair
    // up there.
    if (name == "if" || name == "ifdef" || name == "ifndef" || name == "elif" || name == "else" ||
        name == "endif") {
        conditional(name, tokens);
        return;
    }
    if (!active()) return;
    if (name == "define") {
        define(tokens);
    } else if (name == "undef") {
        if (tokens.size() > 1) macros_.erase(tokens[1].text);
    } else if (name == "include") {
        include(tokens);
    } else if (name == "error") {
        fail(tokens[0], "#error in the script");
    }
    // #pragma, #line and the rest change nothing here.
}

void Source::conditional(const std::string& name, std::vector<Token>& tokens) {
    size_t floor = files_.back().conditionDepth;
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        // Inside a skipped branch the condition is not evaluated, but an entry is pushed all the
        // same for its #endif to remove.
        bool parentActive = active();
        bool value = false;
        if (parentActive && name == "if") {
            value = evaluateCondition(tokens);
        } else if (parentActive) {
            if (tokens.size() < 2 || tokens[1].kind != TokenKind::Identifier)
                return fail(tokens[0], "#" + name + " needs a name");
            value = macros_.count(tokens[1].text) != 0;
            if (name == "ifndef") value = !value;
        }
        conditions_.push_back({parentActive, parentActive && value, value, false});
        return;
    }
    // At or below floor, the innermost condition belongs to an including file, which this file may
    // not change.
    if (conditions_.size() <= floor) return fail(tokens[0], "#" + name + " without #if");
    Condition& condition = conditions_.back();
    if (name == "endif") {
        conditions_.pop_back();
    } else if (condition.sawElse) {
        fail(tokens[0], "#" + name + " after #else");
    } else if (name == "else") {
        // taken records that some branch was chosen. For #if 0, #elif 1, #else, the #elif sets
        // active and taken, so the #else stays inactive.
        condition.active = condition.parentActive && !condition.taken;
        condition.taken = condition.sawElse = true;
    } else {
        // The short circuit leaves an #elif after a chosen branch unevaluated, so its expression
        // cannot raise an error.
        bool value = condition.parentActive && !condition.taken && evaluateCondition(tokens);
        condition.active = value;
        condition.taken = condition.taken || value;
    }
}

// Expands macros and "defined" in a condition, then evaluates it; names that
// are not macros count as 0, as in C.
bool Source::evaluateCondition(std::vector<Token>& tokens) {
    // Starts after the directive name. With VER defined as 3, "defined(VER) && VER >= 2" becomes 1
    // && 3 >= 2.
    std::deque<Token> input(tokens.begin() + 1, tokens.end());
    std::vector<Token> expanded;
    int expansions = 0;
    while (!input.empty() && !failed()) {
        Token token = std::move(input.front());
        input.pop_front();
        // Handled before macro lookup, since the operand must be tested as a name and not replaced
        // by its body.
        if (token.kind == TokenKind::Identifier && token.text == "defined") {
            bool parenthesised = !input.empty() && isPunct(input.front(), "(");
            if (parenthesised) input.pop_front();
            if (input.empty() || input.front().kind != TokenKind::Identifier)
                return fail(token, "defined needs a name"), false;
            token.kind = TokenKind::Number;
            token.number = macros_.count(input.front().text) != 0;
            input.pop_front();
            if (parenthesised && (input.empty() || !isPunct(input.front(), ")")))
                return fail(token, "expected ')'"), false;
            if (parenthesised) input.pop_front();
        } else if (auto macro = macros_.find(token.text);
                   token.kind == TokenKind::Identifier && macro != macros_.end() &&
                   !macro->second.functionLike && ++expansions < kMaxExpansions) {
            // The body goes back to the front of the input to be examined again. Past the limit,
            // the name is passed on unexpanded instead.
            input.insert(input.begin(), macro->second.body.begin(), macro->second.body.end());
            continue;
        }
        expanded.push_back(std::move(token));
    }
    Token end = tokens[0];
    end.kind = TokenKind::End;
    VectorCursor cursor(std::move(expanded), end, *this);
    int64_t value = evaluateExpression(cursor, true);
    // Tokens left after a complete expression are an error: "#if 1 2" stops at the 2.
    if (cursor.peek().kind != TokenKind::End)
        fail(cursor.peek(), "unexpected '" + cursor.peek().text + "' in #if");
    return value != 0;
}

void Source::define(std::vector<Token>& tokens) {
    if (tokens.size() < 2 || tokens[1].kind != TokenKind::Identifier)
        return fail(tokens[0], "#define needs a name");
    Macro macro;
    // F(x) is function-like only if the parenthesis touches the name; "#define F (x)" is an
    // object-like macro with the body (x). Function-like macros are recorded so that defined finds
    // them, but are not expanded.
    macro.functionLike = tokens.size() > 2 && isPunct(tokens[2], "(") && !tokens[2].spaceBefore;
    macro.body.assign(tokens.begin() + 2, tokens.end());
    macros_[tokens[1].text] = std::move(macro);
}

void Source::include(std::vector<Token>& tokens) {
    if (tokens.size() >= 2 && isPunct(tokens[1], "<"))
        return;  // system headers: their constants are built in
    if (tokens.size() < 2 || tokens[1].kind != TokenKind::String)
        return fail(tokens[0], "#include needs a file name");
    // The main file counts towards the limit, which also stops a file that keeps including itself.
    if (files_.size() >= kMaxIncludeDepth) return fail(tokens[1], "#include nested too deeply");
    std::optional<std::string> path = findInclude(tokens[1].text);
    std::string text;
    if (!path || !readWholeFile(*path, text))
        return fail(tokens[1], "cannot find include file '" + tokens[1].text + "'");
    pushFile(*path, std::move(text), !isScriptExtension(*path));
}

// Looks beside the including file first, then in the include directories.
std::optional<std::string> Source::findInclude(const std::string& name) const {
    std::vector<std::string> candidates;
    if (!name.empty() && name[0] == '/') {
        candidates.push_back(name);
    } else {
        const std::string& current = files_.back().path;
        size_t slash = current.rfind('/');
        // From "res/app.rc", the name "menu.rc" is tried first as "res/menu.rc".
        candidates.push_back(slash == std::string::npos ? name : current.substr(0, slash + 1) + name);
        for (const std::string& dir : includeDirs_) candidates.push_back(dir + "/" + name);
    }
    for (const std::string& candidate : candidates)
        if (std::ifstream(candidate).good()) return candidate;
    return std::nullopt;
}

}  // namespace rc
