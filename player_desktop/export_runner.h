// Exports run off the window's thread, one song after another, so that the
// window keeps drawing and the sound keeps playing: the window reads the
// progress and may cancel, which stops the song being written (its file is
// not left) and the songs after it.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "song_export/export_job.h"

class ExportRunner {
public:
    // How one job runs: runExportJob, or a stand-in in tests.
    using RunJob = std::function<ExportResult(const ExportJob&, std::atomic<int>* progress,
                                              const std::atomic<bool>* cancel)>;

    explicit ExportRunner(std::vector<ExportJob> jobs, RunJob run = runExportJob);
    ~ExportRunner();  // cancels and waits
    ExportRunner(const ExportRunner&) = delete;
    ExportRunner& operator=(const ExportRunner&) = delete;

    // Per mille of all the songs written, 0 to 1000.
    int permille() const;
    // The song being written (its index in the jobs).
    size_t current() const { return current_.load(); }
    bool finished() const { return finished_.load(); }
    void cancel() { cancel_.store(true); }
    bool cancelled() const { return cancel_.load(); }
    // Once finished: a result per song run (a cancel stops before the rest).
    std::vector<ExportResult> results() const;
    const std::vector<ExportJob>& jobs() const { return jobs_; }

private:
    void work(const RunJob& run);

    std::vector<ExportJob> jobs_;
    std::vector<ExportResult> results_;
    mutable std::mutex lock_;
    std::atomic<int> songPermille_{0};
    std::atomic<size_t> current_{0};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> finished_{false};
    std::thread worker_;
};
