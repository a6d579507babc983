// The worker thread and the way back: results are posted to the queue as
// queued calls, which Qt drops when the queue is gone.
#include "work_queue.h"

#include <QMetaObject>

WorkQueue::WorkQueue(QObject* parent) : QObject(parent) {
    worker_ = std::thread([this] { run(); });
}

WorkQueue::~WorkQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void WorkQueue::post(Job job) {
    ++pending_;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkQueue::deliver(std::function<void()> done) {
    if (!done) return;
    QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
}

bool WorkQueue::idle() const {
    return pending_.load() == 0;
}

void WorkQueue::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        std::function<void()> done = job(stopping_);
        QMetaObject::invokeMethod(
            this,
            // Counted done first, so that what the result runs sees the queue idle.
            [this, done = std::move(done)] {
                --pending_;
                if (done) done();
            },
            Qt::QueuedConnection);
    }
}
