// Files dropped on a window: the drop object a WM_DROPFILES message carries
// and the calls that read and release it.
#include <algorithm>
#include <cstring>

#include "layer_state.h"

namespace {

PlatformDrop* liveDrop(HDROP drop) {
    for (const auto& candidate : platform::layer().drops)
        if (candidate.get() == drop) return candidate.get();
    return nullptr;
}

}  // namespace

namespace platform {

bool dropFiles(HWND window, const std::vector<std::string>& paths) {
    PlatformWindow* target = liveWindow(window);
    if (target == nullptr || target->dialogTemplate != nullptr || !target->acceptsFiles ||
        topModal() != nullptr || paths.empty())
        return false;
    auto drop = std::make_unique<PlatformDrop>();
    drop->paths = paths;
    HDROP handle = drop.get();
    layer().drops.push_back(std::move(drop));
    PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0);
    return true;
}

}  // namespace platform

void WINAPI DragAcceptFiles(HWND window, BOOL accept) {
    if (PlatformWindow* target = platform::liveWindow(window)) target->acceptsFiles = accept != FALSE;
}

// Index 0xFFFFFFFF asks for the number of files; a null buffer for the length
// of a path. Otherwise at most pathSize - 1 characters are copied, then a NUL,
// and the number copied is returned.
UINT WINAPI DragQueryFileA(HDROP drop, UINT file, LPSTR path, UINT pathSize) {
    PlatformDrop* target = liveDrop(drop);
    if (target == nullptr) return 0;
    if (file == 0xFFFFFFFF) return static_cast<UINT>(target->paths.size());
    if (file >= target->paths.size()) return 0;
    const std::string& name = target->paths[file];
    if (path == nullptr) return static_cast<UINT>(name.size());
    if (pathSize == 0) return 0;
    size_t count = std::min(name.size(), static_cast<size_t>(pathSize) - 1);
    std::memcpy(path, name.data(), count);
    path[count] = '\0';
    return static_cast<UINT>(count);
}

void WINAPI DragFinish(HDROP drop) {
    auto& drops = platform::layer().drops;
    drops.erase(std::remove_if(drops.begin(), drops.end(), [drop](const auto& d) { return d.get() == drop; }),
                drops.end());
}
