// A presenter for tests: a queue of a person's actions played one at a time
// whenever the program waits for work, queued answers for file dialogs, and a
// record of every message box and file dialog the program opened.
//
// Steps run only when the message queue is empty, so everything an action
// caused is handled before the next action. When the program waits and the
// script is exhausted, the presenter posts the quit message with
// kScriptExhaustedExitCode (open modal dialogs end, open file dialogs are
// cancelled) so that a test never hangs; scriptExhausted() tells it happened.
// Message boxes are answered with IDOK at once. A file dialog takes the next
// queued answer; with none queued it is cancelled and the refusal recorded.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/presenter.h"

namespace platform {

inline constexpr int kScriptExhaustedExitCode = 0x5C41;

class ScriptedPresenter : public Presenter {
public:
    // Actions on the first live top-level window ("the main window") or on the
    // dialog on top of the modal stack, queued in order.
    void clickMenu(UINT command);
    void clickControl(int controlId);
    void pressEnter();
    void pressEscape();
    void closeDialog();
    void pressTab(bool backward = false);
    void pressArrow(bool forward);
    void pressMnemonic(char key, bool alt = true);
    void dropFiles(std::vector<std::string> paths);
    void closeWindow();
    // Any code, run as a step (e.g. advancing a virtual clock, or checking
    // state while a dialog is open).
    void run(std::function<void()> step);

    // Answers for the next file dialogs, in order. `before` runs first, and
    // the messages it causes are delivered while the dialog is still open.
    void answerFile(std::string path, std::function<void()> before = {});
    void answerCancel(std::function<void()> before = {});

    const std::vector<MessageBoxRequest>& messageBoxes() const { return messageBoxes_; }
    const std::vector<FileDialogRequest>& fileDialogs() const { return fileDialogs_; }
    // Actions that could not be performed (grayed item, no dialog open, ...).
    const std::vector<std::string>& refusedActions() const { return refused_; }
    bool scriptExhausted() const { return exhausted_; }
    std::size_t pendingSteps() const { return steps_.size(); }

    // Conveniences over the state views, on the main window / active dialog.
    HWND mainWindow() const;
    std::string title() const;
    UINT menuState(UINT command) const;  // 0xFFFFFFFF when absent
    bool menuEnabled(UINT command) const;
    UINT controlCheck(int controlId) const;     // of the active dialog; 0xFFFFFFFF when absent
    std::optional<int> focusedControl() const;  // id of the active dialog's focused control
    std::vector<std::string> dialogsOpened() const { return dialogsOpened_; }

    // Presenter.
    void dialogOpened(HWND dialog) override;
    void messageBoxOpened(const MessageBoxRequest& request) override;
    void fileDialogOpened(const FileDialogRequest& request) override;
    void waitForWork() override;
    void wake() override {}

private:
    struct FileAnswer {
        std::optional<std::string> path;
        std::function<void()> before;
    };
    void queueAction(std::string description, std::function<bool()> action);
    void answerOpenFileDialog();

    std::deque<std::function<void()>> steps_;
    std::deque<FileAnswer> answers_;
    std::optional<FileAnswer> answering_;
    std::vector<MessageBoxRequest> messageBoxes_;
    std::vector<FileDialogRequest> fileDialogs_;
    std::vector<std::string> refused_;
    std::vector<std::string> dialogsOpened_;
    int exhaustedWaits_ = 0;
    bool exhausted_ = false;
};

// Installs the presenter and runs the program's WinMain with it, as the real
// program's main() would; resets the layer first.
int runWinMain(ScriptedPresenter& presenter, const char* commandLine = "");

}  // namespace platform
