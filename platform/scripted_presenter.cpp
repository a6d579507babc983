// The scripted presenter: steps and file-dialog answers played from queues
// whenever the program waits, and a record of what the program asked.
#include "platform/scripted_presenter.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// Waits after the quit was posted mean the program ignores it; give up loudly.
constexpr int kMaxWaitsAfterScript = 100;

}  // namespace

// The action runs when the wait reaches its step, not here. One that returns false leaves its
// description in refused_, and the script goes on with the next step. The step captures this, so
// the presenter must outlive its queue and stay at the same address.
void ScriptedPresenter::queueAction(std::string description, std::function<bool()> action) {
    steps_.push_back([this, description = std::move(description), action = std::move(action)] {
        if (!action()) refused_.push_back(description);
    });
}

void ScriptedPresenter::clickMenu(UINT command) {
    // The window is looked up when the step runs, so a script can be queued before the program has
    // created its window.
    queueAction("click menu item " + std::to_string(command),
                [this, command] { return platform::clickMenuItem(mainWindow(), command); });
}

void ScriptedPresenter::clickControl(int controlId) {
    queueAction("click control " + std::to_string(controlId),
                [controlId] { return platform::clickControl(activeDialog(), controlId); });
}

void ScriptedPresenter::pressEnter() {
    queueAction("press Enter", [] { return platform::pressEnter(activeDialog()); });
}

void ScriptedPresenter::pressEscape() {
    queueAction("press Escape", [] { return platform::pressEscape(activeDialog()); });
}

void ScriptedPresenter::closeDialog() {
    queueAction("close the dialog", [] { return platform::closeDialog(activeDialog()); });
}

void ScriptedPresenter::pressTab(bool backward) {
    queueAction(backward ? "press Shift+Tab" : "press Tab",
                [backward] { return platform::pressTab(activeDialog(), backward); });
}

void ScriptedPresenter::pressArrow(bool forward) {
    queueAction(forward ? "press Down" : "press Up",
                [forward] { return platform::pressArrow(activeDialog(), forward); });
}

void ScriptedPresenter::pressMnemonic(char key, bool alt) {
    queueAction(std::string(alt ? "press Alt+" : "press ") + key,
                [key, alt] { return platform::pressMnemonic(activeDialog(), key, alt); });
}

void ScriptedPresenter::dropFiles(std::vector<std::string> paths) {
    queueAction("drop files",
                [this, paths = std::move(paths)] { return platform::dropFiles(mainWindow(), paths); });
}

void ScriptedPresenter::closeWindow() {
    queueAction("close the main window", [this] { return platform::closeWindow(mainWindow()); });
}

// A bare step shares the queue with the input actions and so keeps its place among them, but it
// has no result and adds nothing to refused_.
void ScriptedPresenter::run(std::function<void()> step) {
    steps_.push_back(std::move(step));
}

// Answers have a queue of their own: they are matched to file dialogs in the order these open,
// whatever steps lie between.
void ScriptedPresenter::answerFile(std::string path, std::function<void()> before) {
    answers_.push_back({std::move(path), std::move(before)});
}

void ScriptedPresenter::answerCancel(std::function<void()> before) {
    // A path of nullopt means cancel; an empty string would still be given as an answer.
    answers_.push_back({std::nullopt, std::move(before)});
}

HWND ScriptedPresenter::mainWindow() const {
    std::vector<HWND> windows = topLevelWindows();
    // Windows are listed in creation order, so this is the oldest one still alive that is not a
    // dialog.
    return windows.empty() ? nullptr : windows.front();
}

std::string ScriptedPresenter::title() const {
    return windowView(mainWindow()).title;
}

UINT ScriptedPresenter::menuState(UINT command) const {
    return menuItemState(windowView(mainWindow()).menu, command);
}

bool ScriptedPresenter::menuEnabled(UINT command) const {
    UINT state = menuState(command);
    return state != 0xFFFFFFFF && (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

UINT ScriptedPresenter::controlCheck(int controlId) const {
    for (const ControlView& control : dialogControls(activeDialog()))
        if (control.id == controlId) return control.check;
    // A value apart from the check states tells a control that was not found from one that is
    // unchecked.
    return 0xFFFFFFFF;
}

std::optional<int> ScriptedPresenter::focusedControl() const {
    HWND dialog = activeDialog();
    int focus = dialogFocus(dialog);
    if (focus < 0) return std::nullopt;
    // The focus is an index into the dialog's controls, not an id. dialogControls makes one view
    // per control in the same order, so the index fits its result.
    return dialogControls(dialog)[static_cast<size_t>(focus)].id;
}

void ScriptedPresenter::dialogOpened(HWND dialog) {
    const DialogResource* resource = dialogTemplate(dialog);
    if (resource == nullptr) return;
    // A template without a name is recorded by number, so id 101 becomes "#101".
    dialogsOpened_.push_back(resource->name.text != nullptr ? resource->name.text
                                                            : "#" + std::to_string(resource->name.id));
}

void ScriptedPresenter::messageBoxOpened(const MessageBoxRequest& request) {
    messageBoxes_.push_back(request);
    // Answered inside the notice itself, without using up a step, and with OK whatever buttons the
    // box offers.
    answerMessageBox(IDOK);
}

void ScriptedPresenter::fileDialogOpened(const FileDialogRequest& request) {
    fileDialogs_.push_back(request);
    // Running out of answers cancels the dialog rather than leaving it open, and the entry in
    // refused_ lets a test notice.
    if (answers_.empty()) {
        refused_.push_back("file dialog without a queued answer: cancelled");
        cancelFileDialog();
        return;
    }
    answering_ = std::move(answers_.front());
    answers_.pop_front();
    // Without a `before` the dialog is answered at once; otherwise the answer stays in answering_
    // until waitForWork has run the `before`.
    if (!answering_->before) answerOpenFileDialog();
}

void ScriptedPresenter::answerOpenFileDialog() {
    if (answering_->path)
        answerFileDialog(*answering_->path);
    else
        cancelFileDialog();
    // Cleared last, because the path handed over above lives inside answering_.
    answering_.reset();
}

// One piece of work per call: the pending file-dialog answer (its `before`
// first, so that the messages it causes are delivered while the dialog is
// open), else the next step, else the end of the script.
void ScriptedPresenter::waitForWork() {
    // If another modal has opened above the file dialog, the answer stays pending and the steps go
    // on, so that they can deal with the upper one.
    if (answering_ && activeModalKind() == ModalKind::FileDialog) {
        if (std::function<void()> before = std::move(answering_->before)) {
            // A moved-from function has no specified content, so it is emptied explicitly. Doing
            // this before the call means that a wait inside `before`, or the next one after it,
            // answers the dialog instead of running `before` again.
            answering_->before = nullptr;
            before();
        } else {
            answerOpenFileDialog();
        }
        return;
    }
    if (!steps_.empty()) {
        std::function<void()> step = std::move(steps_.front());
        // Removed before it runs, since a step may make the program wait again, and that inner
        // wait must find the following step.
        steps_.pop_front();
        step();
        return;
    }
    exhausted_ = true;
    // Counting from zero, waits 1 to 100 post the quit message and the 101st aborts.
    if (++exhaustedWaits_ > kMaxWaitsAfterScript) {
        std::fprintf(stderr,
                     "ScriptedPresenter: the program keeps waiting although the script ended and the "
                     "quit message was posted\n");
        std::abort();
    }
    PostQuitMessage(kScriptExhaustedExitCode);
}

}  // namespace platform
