#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <stop_token>
#include <thread>
#include <vector>

namespace sonvera {

// The worker threads of an object: starts them under a name, tells the
// thread that created it once the last one has returned, and stops and joins
// them when destroyed. Made a member of a QObject, it reports to that
// object's thread; all its functions are called there.
class WorkerThreads {
public:
    // What each worker runs; `index` tells the workers of one start apart.
    using Body = std::function<void(std::stop_token stop, int index)>;

    WorkerThreads() = default;
    // Requests a stop and waits for the workers.
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads &) = delete;
    WorkerThreads &operator=(const WorkerThreads &) = delete;

    // Starts `count` threads named `name` (at most 15 bytes), each running
    // `body`. Once the last of them has returned, `ended` runs on this
    // object's thread as a queued call, after everything the workers posted
    // there, with the threads joined; with no threads it is queued at once.
    // It never runs once this object is gone. False while an earlier start
    // has not ended.
    bool Start(int count, const char *name, Body body, std::function<void()> ended);

    // Every worker's stop token reports the stop from now on, all at once.
    void RequestStop() { stop_.request_stop(); }

    // From Start until `ended` is called.
    bool running() const { return running_; }

private:
    void WorkerReturned();
    void Ended();
    void Join();

    // Receives the queued end, so that an end still queued is dropped with this object.
    QObject receiver_;
    std::vector<std::jthread> threads_;
    // One source for all the workers of a start, so that a stop reaches them together.
    std::stop_source stop_;
    std::atomic<int> left_{0};
    std::function<void()> ended_;
    bool running_ = false;
};

}  // namespace sonvera
