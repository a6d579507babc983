// Installation of the presenter, and the built-in one used when none is
// installed: it waits on a condition variable and answers every modal request
// at once (message boxes with IDOK, file dialogs with cancel).
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/presenter.h"

namespace platform {

namespace {

class WaitingPresenter : public Presenter {
public:
    void messageBoxOpened(const MessageBoxRequest&) override { answerMessageBox(IDOK); }
    void fileDialogOpened(const FileDialogRequest&) override { cancelFileDialog(); }

    void waitForWork() override {
        std::unique_lock<std::mutex> lock(mutex_);
        woken_.wait(lock, [this] { return pending_; });
        pending_ = false;
    }

    void wake() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending_ = true;
        }
        woken_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool pending_ = false;
};

WaitingPresenter& waitingPresenter() {
    static WaitingPresenter presenter;
    return presenter;
}

// Read by PostMessageA on any thread.
std::atomic<Presenter*> installed{nullptr};

}  // namespace

void installPresenter(Presenter* presenter) {
    installed.store(presenter);
}

Presenter& currentPresenter() {
    Presenter* presenter = installed.load();
    return presenter != nullptr ? *presenter : waitingPresenter();
}

}  // namespace platform
