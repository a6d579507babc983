// Work the window must not wait on (folder searches, M3U lists, song
// details), done one job at a time on a thread of its own. A job returns
// what to do with its result, which then runs on the queue's own thread
// (the window's). Deleting the queue asks the job under way to stop and
// waits for it; results not yet delivered are dropped.
#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class WorkQueue final : public QObject {
public:
    // A job: runs on the worker, looks at stopping when it can take long,
    // and returns what to do on the queue's thread (or nothing).
    using Job = std::function<std::function<void()>(const std::atomic<bool>& stopping)>;

    explicit WorkQueue(QObject* parent = nullptr);
    ~WorkQueue() override;

    void post(Job job);
    // Hands a result to the queue's thread from inside a job, before the
    // job ends (a part of a long job's results).
    void deliver(std::function<void()> done);
    // No job waiting, under way or with its result still to run.
    bool idle() const;

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> pending_{0};  // jobs posted whose results have not run yet
    std::thread worker_;
};
