// The single instance of the layer's state, handle lookups and the reset
// between tests.
#include "layer_state.h"

// Keeps the layer's state in one object built on first use and resolves handles against it. A
// handle is compared with the listed windows, never followed, so a stale one yields null.
struct PlatformInstance {
    int unused;
};

namespace platform {

HINSTANCE programInstance() {
    static PlatformInstance instance{};
    return &instance;
}

LayerState& layer() {
    static LayerState state;
    return state;
}

PlatformWindow* liveWindow(HWND window) {
    if (window == nullptr) return nullptr;
    // A destroyed window may still be listed, so a match also has to be alive.
    for (const auto& candidate : layer().windows)
        if (candidate.get() == window) return candidate->alive ? candidate.get() : nullptr;
    return nullptr;
}

PlatformWindow* liveDialog(HWND dialog) {
    PlatformWindow* window = liveWindow(dialog);
    return window != nullptr && window->dialogTemplate != nullptr ? window : nullptr;
}

Modal* topModal() {
    return layer().modals.empty() ? nullptr : layer().modals.back();
}

void resetPlatform() {
    LayerState& state = layer();
    state.classes.clear();
    // Frees each window together with the menu it owns, so handles kept from before the reset no
    // longer point to anything.
    state.windows.clear();
    state.drops.clear();
    state.modals.clear();
    clearMessageQueue();
}

}  // namespace platform
