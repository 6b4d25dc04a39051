#include "WorkerThreads.h"

#include <pthread.h>
#include <signal.h>

namespace sonvera {

WorkerThreads::~WorkerThreads() {
    RequestStop();
    Join();
}

bool WorkerThreads::Start(int count, const char *name, Body body, std::function<void()> ended) {
    if (running_) return false;
    running_ = true;
    ended_ = std::move(ended);
    stop_ = std::stop_source();
    if (count <= 0) {
        QMetaObject::invokeMethod(
            &receiver_, [this] { Ended(); }, Qt::QueuedConnection);
        return true;
    }
    left_ = count;
    for (int i = 0; i < count; ++i) {
        threads_.emplace_back([this, body, stop = stop_.get_token(), i] {
            // A stop signal goes to the thread that runs the event loop, never to one held in a read.
            sigset_t stopSignals;
            sigemptyset(&stopSignals);
            for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stopSignals, signal);
            pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
            body(stop, i);
            WorkerReturned();
        });
        // Named, so that the process's threads (top -H, a debugger) tell the workers apart.
        pthread_setname_np(threads_.back().native_handle(), name);
    }
    return true;
}

void WorkerThreads::WorkerReturned() {
    // The last one out reports, after everything it and the others posted.
    if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        QMetaObject::invokeMethod(
            &receiver_, [this] { Ended(); }, Qt::QueuedConnection);
}

void WorkerThreads::Ended() {
    Join();
    running_ = false;
    // `ended` may start the next workers.
    const std::function<void()> ended = std::move(ended_);
    ended();
}

void WorkerThreads::Join() {
    for (std::jthread &thread : threads_)
        if (thread.joinable()) thread.join();
    threads_.clear();
}

}  // namespace sonvera
