// The resource tables known to the layer and lookup by name or id.
#include <algorithm>
#include <cstdlib>
#include <strings.h>
#include <vector>

#include "platform/resources.h"

namespace platform {

namespace {

// The list is built on the first call, so a table can be registered even while other static
// objects are still being constructed.
std::vector<const ResourceTable*>& tables() {
    static std::vector<const ResourceTable*> registered;
    return registered;
}

// A requested name as the real system reads it: an id, "#123", or a string.
bool matches(const ResourceName& name, LPCSTR requested) {
    if (IS_INTRESOURCE(requested)) return name.text == nullptr && name.id == int(LOWORD(requested));
    if (requested[0] == '#') {
        char* end = nullptr;
        long id = std::strtol(requested + 1, &end, 10);
        // "#123" matches id 123; "#" alone and "#12a" match nothing, and neither is tried as a
        // text name.
        return *end == '\0' && end != requested + 1 && name.text == nullptr && name.id == id;
    }
    return name.text != nullptr && strcasecmp(name.text, requested) == 0;
}

}  // namespace

void registerResources(const ResourceTable* table) {
    // Only the pointer is kept, so the table must stay alive until it is unregistered.
    if (table != nullptr) tables().push_back(table);
}

void unregisterResources(const ResourceTable* table) {
    auto& all = tables();
    // Removes every entry for this table, if it was registered more than once; an unknown table
    // changes nothing.
    all.erase(std::remove(all.begin(), all.end(), table), all.end());
}

const MenuResource* findMenuResource(LPCSTR name) {
    if (name == nullptr) return nullptr;
    // Searches from the newest table back, so a later registration hides an equal name in an
    // earlier one. The result points into the table itself.
    for (auto table = tables().rbegin(); table != tables().rend(); ++table)
        for (size_t i = 0; i < (*table)->menuCount; ++i)
            if (matches((*table)->menus[i].name, name)) return &(*table)->menus[i];
    return nullptr;
}

const DialogResource* findDialogResource(LPCSTR name) {
    if (name == nullptr) return nullptr;
    for (auto table = tables().rbegin(); table != tables().rend(); ++table)
        for (size_t i = 0; i < (*table)->dialogCount; ++i)
            if (matches((*table)->dialogs[i].name, name)) return &(*table)->dialogs[i];
    return nullptr;
}

}  // namespace platform
