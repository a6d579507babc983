// Read-only views of the layer's state for presenters and tests.
#include "layer_state.h"

namespace platform {

// Looks up windows and the topmost modal in the layer and hands out what it finds as copies or
// const pointers. Window and dialog queries first resolve the handle to a live object and give an
// empty or neutral result when there is none. Modal queries look at the top of the modal stack
// alone, so a message box opened over a dialog hides that dialog until it closes.
bool isWindow(HWND window) {
    return liveWindow(window) != nullptr;
}

std::vector<HWND> topLevelWindows() {
    std::vector<HWND> windows;
    for (const auto& window : layer().windows)
        if (window->alive && window->dialogTemplate == nullptr) windows.push_back(window.get());
    return windows;
}

WindowView windowView(HWND window) {
    const PlatformWindow* target = liveWindow(window);
    if (target == nullptr) return WindowView{};
    return WindowView{target->className,
                      target->title,
                      target->style,
                      target->visible,
                      target->acceptsFiles,
                      target->dialogTemplate != nullptr,
                      target->menu,
                      target->invalidations,
                      target->lastInvalidateWhole,
                      target->lastInvalidateErase,
                      target->width,
                      target->height,
                      target->owner};
}

const DialogResource* dialogTemplate(HWND dialog) {
    const PlatformWindow* target = liveDialog(dialog);
    return target != nullptr ? target->dialogTemplate : nullptr;
}

std::vector<ControlView> dialogControls(HWND dialog) {
    std::vector<ControlView> views;
    const PlatformWindow* target = liveDialog(dialog);
    if (target == nullptr) return views;
    for (const auto& control : target->controls) {
        const ControlResource& r = *control.resource;
        // Style and check come from the live control and follow its changes; the other values come
        // from its resource.
        views.push_back({r.id, controlKind(r), r.text != nullptr ? r.text : "", r.x, r.y, r.width, r.height,
                         control.style, control.check});
    }
    return views;
}

int dialogFocus(HWND dialog) {
    const PlatformWindow* target = liveDialog(dialog);
    return target != nullptr ? target->focus : -1;
}

ModalKind activeModalKind() {
    const Modal* modal = topModal();
    return modal != nullptr ? modal->kind : ModalKind::None;
}

HWND activeDialog() {
    const Modal* modal = topModal();
    return modal != nullptr && modal->kind == ModalKind::Dialog ? modal->dialog : nullptr;
}

const MessageBoxRequest* activeMessageBox() {
    const Modal* modal = topModal();
    // The pointer leads into the modal itself, so it must not be kept after the box closes.
    return modal != nullptr && modal->kind == ModalKind::MessageBox ? &modal->box : nullptr;
}

const FileDialogRequest* activeFileDialog() {
    const Modal* modal = topModal();
    return modal != nullptr && modal->kind == ModalKind::FileDialog ? &modal->file : nullptr;
}

}  // namespace platform
