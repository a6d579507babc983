// Emits the tables with every string as an escaped literal; octal escapes of
// three digits keep a following digit from joining the escape.
#include "rc_compiler/rc_writer.h"

#include <cstdio>
#include <sstream>

namespace rc {

namespace {

std::string literal(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f || c == '?') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string name(const ResourceId& id) {
    if (id.numeric) return "{nullptr, " + std::to_string(id.id) + "}";
    return "{" + literal(id.text) + ", 0}";
}

const char* kindName(MenuEntryKind kind) {
    switch (kind) {
        case MenuEntryKind::Item:
            return "platform::MenuEntryKind::Item";
        case MenuEntryKind::Separator:
            return "platform::MenuEntryKind::Separator";
        case MenuEntryKind::Popup:
            return "platform::MenuEntryKind::Popup";
    }
    return "";
}

void writeMenus(std::ostringstream& out, const Script& script) {
    for (size_t m = 0; m < script.menus.size(); ++m) {
        if (script.menus[m].entries.empty()) continue;
        out << "const platform::MenuEntryResource kMenu" << m << "[] = {\n";
        for (const MenuEntry& e : script.menus[m].entries)
            out << "    {" << kindName(e.kind) << ", " << e.depth << ", " << literal(e.text) << ", " << e.id
                << ", " << e.flags << "u},\n";
        out << "};\n";
    }
    if (script.menus.empty()) return;
    out << "const platform::MenuResource kMenus[] = {\n";
    for (size_t m = 0; m < script.menus.size(); ++m) {
        const Menu& menu = script.menus[m];
        out << "    {" << name(menu.name) << ", "
            << (menu.entries.empty() ? std::string("nullptr") : "kMenu" + std::to_string(m)) << ", "
            << menu.entries.size() << "},\n";
    }
    out << "};\n";
}

void writeControls(std::ostringstream& out, const Dialog& dialog, size_t index) {
    if (dialog.controls.empty()) return;
    out << "const platform::ControlResource kDialog" << index << "Controls[] = {\n";
    for (const Control& c : dialog.controls)
        out << "    {" << literal(c.windowClass) << ", " << literal(c.text) << ", " << c.id << ", " << c.x
            << ", " << c.y << ", " << c.width << ", " << c.height << ", " << c.style << "u, " << c.exStyle
            << "u},\n";
    out << "};\n";
}

void writeDialogs(std::ostringstream& out, const Script& script) {
    for (size_t d = 0; d < script.dialogs.size(); ++d) writeControls(out, script.dialogs[d], d);
    if (script.dialogs.empty()) return;
    out << "const platform::DialogResource kDialogs[] = {\n";
    for (size_t d = 0; d < script.dialogs.size(); ++d) {
        const Dialog& g = script.dialogs[d];
        out << "    {" << name(g.name) << ", " << (g.extended ? "true" : "false") << ", " << g.x << ", "
            << g.y << ", " << g.width << ", " << g.height << ", " << g.style << "u, " << g.exStyle << "u, "
            << literal(g.caption) << ", " << literal(g.fontName) << ", " << g.fontPointSize << ", "
            << g.fontWeight << ", " << (g.fontItalic ? "true" : "false") << ", "
            << (g.controls.empty() ? std::string("nullptr") : "kDialog" + std::to_string(d) + "Controls")
            << ", " << g.controls.size() << "},\n";
    }
    out << "};\n";
}

}  // namespace

std::string writeTables(const Script& script, const std::string& scriptName) {
    std::ostringstream out;
    out << "// Generated from " << scriptName << " by the resource compiler; do not edit.\n"
        << "#include \"platform/resources.h\"\n\nnamespace {\n\n";
    writeMenus(out, script);
    writeDialogs(out, script);
    out << "\nconst platform::ResourceTable kTable = {" << (script.menus.empty() ? "nullptr" : "kMenus")
        << ", " << script.menus.size() << ", " << (script.dialogs.empty() ? "nullptr" : "kDialogs") << ", "
        << script.dialogs.size() << "};\n\n"
        << "struct Registration {\n"
        << "    Registration() { platform::registerResources(&kTable); }\n"
        << "    ~Registration() { platform::unregisterResources(&kTable); }\n"
        << "} registration;\n\n}  // namespace\n";
    return out.str();
}

}  // namespace rc
