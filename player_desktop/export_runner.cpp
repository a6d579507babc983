// The export worker: the jobs in order on one thread of their own.
#include "export_runner.h"

// Starts a worker that runs the jobs in turn and reports through atomics and a locked result list.
// The thread starts in the constructor's body, when the members it uses are ready.
ExportRunner::ExportRunner(std::vector<ExportJob> jobs, RunJob run) : jobs_(std::move(jobs)) {
    worker_ = std::thread([this, run = std::move(run)] { work(run); });
}

ExportRunner::~ExportRunner() {
    cancel();
    if (worker_.joinable()) worker_.join();
}

void ExportRunner::work(const RunJob& run) {
    for (size_t i = 0; i < jobs_.size() && !cancel_.load(); ++i) {
        // Zeroed before current_ moves on: the other order could show 1000 + 1000 over two songs,
        // a full 1000, as the second begins.
        songPermille_.store(0);
        current_.store(i);
        ExportResult result = run(jobs_[i], &songPermille_, &cancel_);
        std::lock_guard<std::mutex> guard(lock_);
        results_.push_back(std::move(result));
    }
    finished_.store(true);
}

int ExportRunner::permille() const {
    if (jobs_.empty()) return 1000;
    const int64_t done = static_cast<int64_t>(current_.load()) * 1000 + songPermille_.load();
    return static_cast<int>(done / static_cast<int64_t>(jobs_.size()));
}

std::vector<ExportResult> ExportRunner::results() const {
    std::lock_guard<std::mutex> guard(lock_);
    return results_;
}
