// Statement-level parsing of resource scripts into the compiler's model. Each
// control statement gets the window class and default style that the real
// resource compiler gives it, so that the layer sees what Windows would.
#include "rc_compiler/rc_parser.h"

#include <algorithm>
#include <cctype>

#include <windows.h>
#include "rc_compiler/rc_expression.h"

namespace rc {

namespace {

// Fills a Script with the menus and dialogs of a token stream by recursive descent and reads past
// resources of other kinds. top hands each resource to resource, which chooses menu, dialog or
// skipResource by the type keyword. The methods share the cursor "in" and record errors there
// instead of returning a status; their loops stop once it has failed. After a failure the Script
// may hold incomplete entries, so it counts only when parseScript returns true.
struct ControlStatement {
    const char* keyword;
    const char* windowClass;
    uint32_t style;
    bool hasText;
};

// The styles leave out WS_CHILD and WS_VISIBLE, which control adds for every row. hasText is false
// where the statement goes straight to the id, with no text before it.
const ControlStatement kControlStatements[] = {
    {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
    {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
    {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, true},
    {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"GROUPBOX", "BUTTON", BS_GROUPBOX, true},
    {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON | WS_TABSTOP, true},
    {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, true},
    {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"STATE3", "BUTTON", BS_3STATE | WS_TABSTOP, true},
    {"AUTO3STATE", "BUTTON", BS_AUTO3STATE | WS_TABSTOP, true},
    {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, false},
    {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"COMBOBOX", "COMBOBOX", 0x1 | WS_TABSTOP, false},
    {"SCROLLBAR", "SCROLLBAR", 0, false},
};

// These words are accepted after a resource type and have no effect on the model.
const char* const kMemoryOptions[] = {"PRELOAD", "LOADONCALL", "FIXED",  "MOVEABLE", "DISCARDABLE",
                                      "PURE",    "IMPURE",     "SHARED", "NONSHARED"};

std::string upperCase(std::string text) {
    // Taking the character as unsigned char matters: toupper is undefined for the negative values
    // a signed char gives above 0x7F.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

struct Parser {
    TokenCursor& in;
    Script& script;

    bool isBegin(const Token& t) { return isKeyword(t, "BEGIN") || isPunct(t, "{"); }
    bool isEnd(const Token& t) { return isKeyword(t, "END") || isPunct(t, "}"); }
    int number() { return static_cast<int>(evaluateExpression(in)); }
    void comma() { in.expect(","); }

    // A wrong token is consumed and its text returned all the same; the caller relies on the
    // cursor's failure state.
    std::string string() {
        Token token = in.next();
        if (token.kind != TokenKind::String) in.fail(token, "expected a string");
        return token.text;
    }

    // A style: operands joined by "|", where "NOT x" removes x from the
    // statement's default style instead of adding it.
    uint32_t style(uint32_t defaults) {
        // Both masks are gathered first and clear is applied last, so the order of operands does
        // not matter. With defaults 0x50000000 (WS_CHILD | WS_VISIBLE), "NOT WS_VISIBLE |
        // WS_BORDER" gives 0x40800000.
        uint64_t set = 0, clear = 0;
        do {
            // NOT has to be caught here, because evaluateOperand would take it as a bitwise
            // complement and set nearly every bit.
            if (isKeyword(in.peek(), "NOT")) {
                in.next();
                clear |= evaluateOperand(in);
            } else {
                set |= evaluateOperand(in);
            }
        } while (in.accept("|") && !in.failed());
        return static_cast<uint32_t>((defaults | set) & ~clear);
    }

    void skipMemoryOptions() {
        // Repeats until a pass finds no option, so any number of them may stand in any order.
        for (bool more = true; more;) {
            more = false;
            for (const char* option : kMemoryOptions)
                if (isKeyword(in.peek(), option)) more = true;
            if (more) in.next();
        }
    }

    bool expectBegin() {
        if (isBegin(in.peek())) return in.next(), true;
        in.fail(in.peek(), "expected BEGIN");
        return false;
    }

    void skipBlock() {
        if (!expectBegin()) return;
        for (int depth = 1; depth > 0 && !in.failed();) {
            Token token = in.next();
            // The end of the script does not change depth, so the loop needs this way out when an
            // END is missing.
            if (token.kind == TokenKind::End) return in.fail(token, "missing END");
            // Nested blocks are counted: BEGIN BEGIN END END takes depth through 1, 2, 1, 0 and
            // stops just behind the matching END.
            depth += isBegin(token) ? 1 : isEnd(token) ? -1 : 0;
        }
    }

    // A resource of a kind we do not keep: a file reference or a block.
    void skipResource() {
        while (!in.failed()) {
            const Token& token = in.peek();
            if (token.kind == TokenKind::End) return in.fail(token, "unexpected end of script");
            // A string before any BEGIN is taken as the file name and ends the resource.
            if (token.kind == TokenKind::String) return (void)in.next();
            if (isBegin(token)) return skipBlock();
            in.next();
        }
    }

    // CHARACTERISTICS, LANGUAGE and VERSION may precede a block; none matters here.
    bool commonStatement() {
        // Nothing is consumed when this returns false, so callers can use it as a test and go on
        // with the same token.
        const Token& token = in.peek();
        if (isKeyword(token, "CHARACTERISTICS") || isKeyword(token, "VERSION")) {
            in.next();
            number();
            return true;
        }
        if (isKeyword(token, "LANGUAGE")) {
            in.next();
            number();
            comma();
            number();
            return true;
        }
        return false;
    }

    void top() {
        while (!in.failed()) {
            const Token& token = in.peek();
            if (token.kind == TokenKind::End) return;
            if (commonStatement()) continue;
            // STRINGTABLE has no name in front of it; resource would take the word itself for a
            // name.
            if (isKeyword(token, "STRINGTABLE")) {
                in.next();
                skipResource();
                continue;
            }
            resource();
        }
    }

    void resource() {
        Token nameToken = in.next();
        ResourceId name;
        if (nameToken.kind == TokenKind::Number) {
            name.numeric = true;
            name.id = static_cast<int>(nameToken.number);
        } else if (nameToken.kind == TokenKind::Identifier || nameToken.kind == TokenKind::String) {
            name.text = nameToken.text;
        } else {
            return in.fail(nameToken, "expected a resource name");
        }
        Token type = in.next();
        // This must come before the dispatch, since dialog expects its first coordinate next.
        skipMemoryOptions();
        if (isKeyword(type, "MENU"))
            menu(name);
        else if (isKeyword(type, "DIALOG") || isKeyword(type, "DIALOGEX"))
            dialog(name, isKeyword(type, "DIALOGEX"));
        else
            skipResource();
    }

    void menu(const ResourceId& name) {
        // The condition does all the work, reading every statement that stands between the type
        // and the BEGIN.
        while (!in.failed() && commonStatement()) {
        }
        Menu menu;
        menu.name = name;
        menuBody(menu, 0);
        script.menus.push_back(std::move(menu));
    }

    // Flattens nested popups into one list in script order, where depth alone tells the nesting. A
    // popup with one item, followed by a second popup, gives depths 0, 1, 0. Each call consumes
    // the END of its own block.
    void menuBody(Menu& menu, int depth) {
        if (!expectBegin()) return;
        while (!in.failed()) {
            Token token = in.next();
            if (isEnd(token)) return;
            MenuEntry entry;
            entry.depth = depth;
            // The separator form is tested first because it starts with the same word as an
            // ordinary item.
            if (isKeyword(token, "MENUITEM") && isKeyword(in.peek(), "SEPARATOR")) {
                in.next();
                entry.kind = MenuEntryKind::Separator;
                menu.entries.push_back(entry);
            } else if (isKeyword(token, "MENUITEM")) {
                entry.text = string();
                comma();
                entry.id = number();
                entry.flags = menuOptions();
                menu.entries.push_back(entry);
            } else if (isKeyword(token, "POPUP")) {
                entry.kind = MenuEntryKind::Popup;
                entry.text = string();
                entry.flags = menuOptions();
                menu.entries.push_back(entry);
                menuBody(menu, depth + 1);
            } else {
                return in.fail(token,
                               token.kind == TokenKind::End ? "missing END" : "expected MENUITEM or POPUP");
            }
        }
    }

    // Commas between options are optional, but after a comma an option must follow. The first
    // other token ends the list and stays unread. HELP, MENUBREAK and MENUBARBREAK are accepted
    // without setting a flag.
    uint32_t menuOptions() {
        uint32_t flags = 0;
        for (;;) {
            bool hadComma = in.accept(",");
            const Token& token = in.peek();
            if (isKeyword(token, "GRAYED"))
                flags |= MF_GRAYED;
            else if (isKeyword(token, "INACTIVE"))
                flags |= MF_DISABLED;
            else if (isKeyword(token, "CHECKED"))
                flags |= MF_CHECKED;
            else if (!isKeyword(token, "HELP") && !isKeyword(token, "MENUBREAK") &&
                     !isKeyword(token, "MENUBARBREAK")) {
                if (hadComma) in.fail(token, "expected a menu option");
                return flags;
            }
            in.next();
        }
    }

    void dialog(const ResourceId& name, bool extended) {
        Dialog dialog;
        dialog.name = name;
        dialog.extended = extended;
        // The comma operator fixes the order from left to right, so the numbers are read as the
        // script lists them.
        dialog.x = number(), comma(), dialog.y = number(), comma();
        dialog.width = number(), comma(), dialog.height = number();
        // Read only to move the cursor past it; the model does not keep it.
        if (extended && in.accept(",")) number();  // help id
        dialogHeader(dialog);
        if (!expectBegin()) return;
        while (!in.failed() && !isEnd(in.peek())) {
            if (in.peek().kind == TokenKind::End) return in.fail(in.peek(), "missing END");
            control(dialog);
        }
        // The loop only peeks at the END, so it is consumed here.
        in.next();
        script.dialogs.push_back(std::move(dialog));
    }

    // The statements between a dialog's size and its BEGIN.
    void dialogHeader(Dialog& dialog) {
        // A STYLE statement replaces this default entirely. The font and caption bits are added
        // after the loop, so they survive wherever STYLE stands among the statements.
        uint32_t style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        bool hasCaption = false, hasFont = false;
        while (!in.failed() && !isBegin(in.peek())) {
            Token token = in.next();
            if (isKeyword(token, "STYLE")) {
                // The local variable hides the method of the same name, hence this->.
                style = this->style(0);
            } else if (isKeyword(token, "EXSTYLE")) {
                dialog.exStyle = this->style(0);
            } else if (isKeyword(token, "CAPTION")) {
                dialog.caption = string();
                hasCaption = true;
            } else if (isKeyword(token, "FONT")) {
                font(dialog);
                hasFont = true;
            } else if (isKeyword(token, "MENU") || isKeyword(token, "CLASS")) {
                // Skips the menu or class name, which the model does not keep.
                in.next();
            } else if (isKeyword(token, "CHARACTERISTICS") || isKeyword(token, "VERSION")) {
                number();
            } else if (isKeyword(token, "LANGUAGE")) {
                number(), comma(), number();
            } else {
                return in.fail(token, "unexpected '" + token.text + "' before the dialog's BEGIN");
            }
        }
        // The real compiler marks a template that names a font or a caption.
        dialog.style = style | (hasFont ? DS_SETFONT : 0) | (hasCaption ? WS_CAPTION : 0);
    }

    void font(Dialog& dialog) {
        dialog.fontPointSize = number();
        comma();
        dialog.fontName = string();
        // A plain DIALOG font ends after the name. In the extended form the remaining values are
        // positional, so italic can only be given after a weight.
        if (!dialog.extended) return;
        if (in.accept(",")) dialog.fontWeight = number();
        if (in.accept(",")) dialog.fontItalic = number() != 0;
        if (in.accept(",")) number();  // character set
    }

    // A bare number or word is accepted as well as a string; the token's text is returned in each
    // case.
    std::string controlText() {
        Token token = in.next();
        if (token.kind == TokenKind::String || token.kind == TokenKind::Number ||
            token.kind == TokenKind::Identifier)
            return token.text;
        in.fail(token, "expected the control's text");
        return {};
    }

    void geometry(Control& control) {
        control.x = number(), comma(), control.y = number(), comma();
        control.width = number(), comma(), control.height = number();
    }

    // The optional tail of a control: style, extended style, help id, data.
    void controlTail(Control& control, const Dialog& dialog, uint32_t defaults, bool styleDone) {
        // styleDone is set for CONTROL, whose style stands before the geometry. After the height,
        // ", 0, 0x20" is therefore style 0 and extended style 0x20 for LTEXT, while for CONTROL
        // the first value is already the extended style.
        control.style = defaults;
        if (!styleDone && in.accept(",")) control.style = style(defaults);
        if (in.accept(",")) control.exStyle = style(0);
        if (dialog.extended && in.accept(",")) number();
        // The control's creation data is skipped as a whole block.
        if (dialog.extended && isBegin(in.peek())) skipBlock();
    }

    void control(Dialog& dialog) {
        Token keyword = in.next();
        Control control;
        if (isKeyword(keyword, "CONTROL")) {
            control.text = controlText();
            comma(), control.id = number(), comma();
            Token windowClass = in.next();
            if (windowClass.kind != TokenKind::String && windowClass.kind != TokenKind::Identifier)
                return in.fail(windowClass, "expected the control's class");
            control.windowClass = upperCase(windowClass.text);
            comma();
            // Passing the two bits as defaults, rather than adding them afterwards, lets "NOT
            // WS_VISIBLE" hide a control.
            uint32_t styleValue = style(WS_CHILD | WS_VISIBLE);
            comma();
            geometry(control);
            controlTail(control, dialog, styleValue, true);
        } else if (const ControlStatement* statement = findStatement(keyword)) {
            // The comma operator puts both reads under the if, so a statement without text does
            // not expect the separator either.
            if (statement->hasText) control.text = controlText(), comma();
            control.id = number(), comma();
            control.windowClass = statement->windowClass;
            geometry(control);
            controlTail(control, dialog, statement->style | WS_CHILD | WS_VISIBLE, false);
        } else {
            return in.fail(keyword, "unknown control statement '" + keyword.text + "'");
        }
        dialog.controls.push_back(std::move(control));
    }

    // The pointer leads into the static table and stays valid; null tells control that the keyword
    // is unknown.
    const ControlStatement* findStatement(const Token& keyword) {
        for (const ControlStatement& statement : kControlStatements)
            if (isKeyword(keyword, statement.keyword)) return &statement;
        return nullptr;
    }
};

}  // namespace

// Adds to whatever script already holds. On false, the cursor has the error message.
bool parseScript(TokenCursor& cursor, Script& script) {
    Parser parser{cursor, script};
    parser.top();
    return !cursor.failed();
}

}  // namespace rc
