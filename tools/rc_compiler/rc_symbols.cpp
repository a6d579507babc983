// Takes the values from the layer's windows.h so that the script and the
// programs' sources can never disagree about a style bit.
#include "rc_compiler/rc_symbols.h"

#include <windows.h>

// Builds the table of names and values that Source loads as predefined macros before it reads a
// script. The macro makes each entry from one identifier: # turns the name into text without
// expanding it, while int64_t(name) expands to the header's value, so the two cannot drift apart.
#define RC_SYMBOL(name) \
    { #name, int64_t(name) }

namespace rc {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. A name missing here is unknown to scripts unless they define it, and one that
// windows.h lacks fails to compile. RC_INVOKED and IDC_STATIC have their values written out.
const std::vector<std::pair<const char*, int64_t>>& builtinSymbols() {
    static const std::vector<std::pair<const char*, int64_t>> symbols = {
        {"RC_INVOKED", 1},
        RC_SYMBOL(WS_OVERLAPPED),
        RC_SYMBOL(WS_POPUP),
        RC_SYMBOL(WS_CHILD),
        RC_SYMBOL(WS_VISIBLE),
        RC_SYMBOL(WS_DISABLED),
        RC_SYMBOL(WS_CAPTION),
        RC_SYMBOL(WS_BORDER),
        RC_SYMBOL(WS_DLGFRAME),
        RC_SYMBOL(WS_VSCROLL),
        RC_SYMBOL(WS_HSCROLL),
        RC_SYMBOL(WS_SYSMENU),
        RC_SYMBOL(WS_THICKFRAME),
        RC_SYMBOL(WS_GROUP),
        RC_SYMBOL(WS_TABSTOP),
        RC_SYMBOL(WS_MINIMIZEBOX),
        RC_SYMBOL(WS_MAXIMIZEBOX),
        RC_SYMBOL(WS_EX_DLGMODALFRAME),
        RC_SYMBOL(WS_EX_CLIENTEDGE),
        RC_SYMBOL(WS_EX_STATICEDGE),
        RC_SYMBOL(DS_SETFONT),
        RC_SYMBOL(DS_MODALFRAME),
        RC_SYMBOL(DS_3DLOOK),
        RC_SYMBOL(DS_CENTER),
        RC_SYMBOL(DS_CENTERMOUSE),
        RC_SYMBOL(BS_PUSHBUTTON),
        RC_SYMBOL(BS_DEFPUSHBUTTON),
        RC_SYMBOL(BS_CHECKBOX),
        RC_SYMBOL(BS_AUTOCHECKBOX),
        RC_SYMBOL(BS_RADIOBUTTON),
        RC_SYMBOL(BS_3STATE),
        RC_SYMBOL(BS_AUTO3STATE),
        RC_SYMBOL(BS_GROUPBOX),
        RC_SYMBOL(BS_AUTORADIOBUTTON),
        RC_SYMBOL(BS_LEFTTEXT),
        RC_SYMBOL(BS_CENTER),
        RC_SYMBOL(SS_LEFT),
        RC_SYMBOL(SS_CENTER),
        RC_SYMBOL(SS_RIGHT),
        RC_SYMBOL(SS_NOTIFY),
        RC_SYMBOL(LBS_NOTIFY),
        RC_SYMBOL(LBS_SORT),
        RC_SYMBOL(LBS_NOINTEGRALHEIGHT),
        RC_SYMBOL(ES_LEFT),
        RC_SYMBOL(ES_AUTOHSCROLL),
        RC_SYMBOL(IDOK),
        RC_SYMBOL(IDCANCEL),
        {"IDC_STATIC", -1},
    };
    return symbols;
}

}  // namespace rc
