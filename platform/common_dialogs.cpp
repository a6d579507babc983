// Message boxes and the open / save file dialogs: each is a modal request the
// presenter answers while the layer keeps delivering posted messages.
#include <cstring>

#include "layer_state.h"

namespace platform {

namespace {

// Opens a modal request, lets the presenter see it, and runs the nested loop
// until it is answered (or the quit message ends it unanswered).
bool runRequest(Modal& modal, const std::function<void()>& notify) {
    layer().modals.push_back(&modal);
    notify();
    runModalLoop([&modal] { return modal.answered; });
    layer().modals.pop_back();
    return modal.answered;
}

// The filter list is pairs of NUL-terminated strings ended by an empty one.
std::vector<std::pair<std::string, std::string>> readFilters(LPCSTR filter) {
    std::vector<std::pair<std::string, std::string>> filters;
    for (const char* p = filter; p != nullptr && *p != '\0';) {
        std::string description = p;
        p += description.size() + 1;
        std::string pattern = p;
        bool listEnded = pattern.empty();  // an odd entry: p is on the list's end
        p += pattern.size() + 1;
        filters.emplace_back(std::move(description), std::move(pattern));
        if (listEnded) break;
    }
    return filters;
}

FileDialogRequest describe(const OPENFILENAMEA& ofn, bool save) {
    FileDialogRequest request;
    request.save = save;
    request.owner = ofn.hwndOwner;
    request.filters = readFilters(ofn.lpstrFilter);
    request.filterIndex = ofn.nFilterIndex;
    request.maxFile = ofn.nMaxFile;
    request.hasTitle = ofn.lpstrTitle != nullptr;
    request.title = ofn.lpstrTitle != nullptr ? ofn.lpstrTitle : "";
    request.flags = ofn.Flags;
    request.defaultExtension = ofn.lpstrDefExt != nullptr ? ofn.lpstrDefExt : "";
    request.bufferEmptied = ofn.lpstrFile[0] == '\0';
    request.initialFile.assign(ofn.lpstrFile, strnlen(ofn.lpstrFile, ofn.nMaxFile));
    return request;
}

// Copies the answer into the caller's buffer with the offsets of its name and
// extension. A path that does not fit is refused rather than cut, since a cut
// path names another file.
BOOL deliverPath(OPENFILENAMEA& ofn, const std::string& path) {
    if (path.empty() || path.size() + 1 > ofn.nMaxFile) {
        ofn.lpstrFile[0] = '\0';
        return FALSE;
    }
    std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
    size_t slash = path.find_last_of("/\\");
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    ofn.nFileOffset = static_cast<WORD>(nameStart);
    ofn.nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= nameStart ? dot + 1 : 0);
    return TRUE;
}

BOOL fileDialog(LPOPENFILENAMEA ofn, bool save) {
    if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) return FALSE;
    Modal modal;
    modal.kind = ModalKind::FileDialog;
    modal.file = describe(*ofn, save);
    if (!runRequest(modal, [&modal] { currentPresenter().fileDialogOpened(modal.file); })) return FALSE;
    return modal.path ? deliverPath(*ofn, *modal.path) : FALSE;
}

Modal* openRequest(ModalKind kind) {
    Modal* modal = topModal();
    return modal != nullptr && modal->kind == kind && !modal->answered ? modal : nullptr;
}

}  // namespace

bool answerMessageBox(int result) {
    Modal* modal = openRequest(ModalKind::MessageBox);
    if (modal == nullptr) return false;
    modal->answered = true;
    modal->boxResult = result;
    return true;
}

bool answerFileDialog(const std::string& path) {
    Modal* modal = openRequest(ModalKind::FileDialog);
    if (modal == nullptr) return false;
    modal->answered = true;
    modal->path = path;
    return true;
}

bool cancelFileDialog() {
    Modal* modal = openRequest(ModalKind::FileDialog);
    if (modal == nullptr) return false;
    modal->answered = true;
    modal->path.reset();
    return true;
}

}  // namespace platform

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    platform::Modal modal;
    modal.kind = platform::ModalKind::MessageBox;
    modal.box = {owner, text != nullptr ? text : "", caption != nullptr ? caption : "Error", type};
    if (!platform::runRequest(modal, [&modal] { platform::currentPresenter().messageBoxOpened(modal.box); }))
        return 0;
    return modal.boxResult;
}

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) {
    return platform::fileDialog(ofn, false);
}

BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn) {
    return platform::fileDialog(ofn, true);
}
