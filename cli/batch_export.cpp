// The worker pool of the exports: each worker takes the next job, runs it on
// an emulator and encoder of its own and hands back its result; the main
// thread alone prints, drawing one progress bar for all and each failure as
// it comes.
#include "batch_export.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "batch_plan.h"
#include "exit_status.h"
#include "formats/read_song.h"
#include "progress_bar.h"

namespace {

// The songs in flight together take at most this much memory for their
// members (a larger one goes alone): many small songs run side by side,
// large ones one after another, so that a batch's memory stays bounded
// whatever the number of workers.
constexpr uint64_t kMemoryInFlight = kMaxSongBytes;

// What the workers share with the main thread, behind one lock but for the
// per-mille counters, which the bar only reads.
struct Pool {
    const std::vector<ExportJob>& jobs;
    std::vector<ExportResult> results;
    std::unique_ptr<std::atomic<int>[]> progress;
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::condition_variable finishedOne;
    std::deque<size_t> finished;  // indices of jobs done, not yet reported
    uint64_t memoryInFlight = 0;  // what the songs being exported take
    std::condition_variable memoryFreed;

    explicit Pool(const std::vector<ExportJob>& all)
        : jobs(all), results(all.size()), progress(new std::atomic<int>[all.size()]) {
        for (size_t i = 0; i < all.size(); ++i) progress[i].store(0);
    }
};

void work(Pool& pool) {
    for (size_t i; (i = pool.next.fetch_add(1)) < pool.jobs.size();) {
        const uint64_t need = songMemoryNeed(pool.jobs[i].song.c_str());
        {
            std::unique_lock<std::mutex> guard(pool.lock);
            pool.memoryFreed.wait(guard, [&] {
                return pool.memoryInFlight == 0 || pool.memoryInFlight + need <= kMemoryInFlight;
            });
            pool.memoryInFlight += need;
        }
        ExportResult result = runExportJob(pool.jobs[i], &pool.progress[i]);
        std::lock_guard<std::mutex> guard(pool.lock);
        pool.memoryInFlight -= need;
        pool.memoryFreed.notify_all();
        pool.results[i] = std::move(result);
        pool.finished.push_back(i);
        pool.finishedOne.notify_one();
    }
}

int64_t permilleDone(const Pool& pool) {
    int64_t sum = 0;
    for (size_t i = 0; i < pool.jobs.size(); ++i) sum += pool.progress[i].load();
    return sum;
}

// Prints the failures among the finished jobs, the bar cleared meanwhile.
void reportFinished(Pool& pool, std::deque<size_t>& done, ProgressBar& bar) {
    for (size_t i : done) {
        const ExportResult& result = pool.results[i];
        if (result.status == kExitOk && result.notes.empty()) continue;
        endProgress(bar);
        bar.lastPercent = -1;
        for (const std::string& note : result.notes) reportFailure(pool.jobs[i].output, note, kExitOk);
        if (result.status != kExitOk) reportFailure(result.name, result.failure, result.status);
    }
    done.clear();
}

// The main thread's part: waits for results and keeps the bar current.
void watch(Pool& pool, ProgressBar& bar) {
    size_t reported = 0;
    std::deque<size_t> done;
    while (reported < pool.jobs.size()) {
        {
            std::unique_lock<std::mutex> guard(pool.lock);
            pool.finishedOne.wait_for(guard, std::chrono::milliseconds(100),
                                      [&] { return !pool.finished.empty(); });
            done.swap(pool.finished);
        }
        reported += done.size();
        reportFinished(pool, done, bar);
        showProgress(bar, permilleDone(pool));
    }
    endProgress(bar);
}

// The cores this process may run on (taskset and cgroups included).
int usableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// The encoded format asked for, or none: the classic 8-bit WAV with the
// classic engine, the 16-bit WAV with the hi-fi one (jobEncoding).
ExportJob modelJob(const ExportOptions& options, const ExportChoices& choices) {
    ExportJob job;
    job.settings = options.settings;
    job.classicLoader = options.classic;
    job.sound = choices.sound;
    EncodedFormat format{};
    if (parseEncodedFormat(choices.format, format)) {
        job.encoding = exportEncoding(job.sound, format, choices.rate);
    } else if (choices.sound.engine == SoundEngine::Hifi) {
        job.encoding = exportEncoding(job.sound, EncodedFormat::Wav16, choices.rate);
    }
    if (job.encoding) job.encoding->dcBlock = choices.dcBlock;
    return job;
}

}  // namespace

std::vector<ExportResult> runExportJobs(const std::vector<ExportJob>& jobs, int workers) {
    Pool pool(jobs);
    ProgressBar bar = startProgress(static_cast<int64_t>(jobs.size()) * 1000);
    bar.label = jobs.size() > 1 ? "converting" : "rendering";
    std::vector<std::thread> threads;
    const int count = std::clamp<int>(workers, 1, static_cast<int>(std::max<size_t>(1, jobs.size())));
    for (int i = 0; i < count; ++i) threads.emplace_back(work, std::ref(pool));
    watch(pool, bar);
    for (std::thread& thread : threads) thread.join();
    return std::move(pool.results);
}

int runBatchExport(const ExportOptions& options, const ExportChoices& choices) {
    BatchPlan plan = planBatch(choices, modelJob(options, choices));
    ExportResult failure;
    if (!makeOutputFolders(choices.outputDir, plan, failure))
        return reportFailure(failure.name, failure.failure, failure.status);
    for (const ExportResult& refused : plan.refused)
        reportFailure(refused.name, refused.failure, refused.status);
    const std::vector<ExportResult> results =
        runExportJobs(plan.jobs, choices.jobs > 0 ? choices.jobs : usableCores());
    const size_t failed =
        plan.refused.size() +
        static_cast<size_t>(std::count_if(results.begin(), results.end(), [](const ExportResult& result) {
            return result.status != kExitOk;
        }));
    if (failed == 0) return kExitOk;
    std::fprintf(stderr, "quibrel-cli: %zu of %zu songs written; %zu failed\n",
                 results.size() + plan.refused.size() - failed, results.size() + plan.refused.size(), failed);
    return kExitBatchFailures;
}

int runEncodedExport(const ExportOptions& options, const ExportChoices& choices) {
    ExportJob job = modelJob(options, choices);
    job.song = options.song;
    job.output = options.output;
    // The pool has reported a failure as it came: it is not said twice.
    return runExportJobs({job}, 1).front().status;
}
