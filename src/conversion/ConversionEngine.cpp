#include "ConversionEngine.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "JobConversion.h"
#include "OutputNaming.h"
#include "PartialOutput.h"

namespace sonvera {

// What the workers of one run share.
struct ConversionEngine::Run {
    RunRequest request;
    ComponentClasses classes;
    std::atomic<bool> stop{false};
    OutputReservations names;
    std::mutex mutex;  // guards next, workersLeft and cleaned
    std::size_t next = 0;
    int workersLeft = 0;
    std::set<std::string> cleaned;  // the folders rid of what killed runs left
    std::vector<std::thread> workers;
};

ConversionEngine::ConversionEngine(QObject *parent) : QObject(parent) {}

ConversionEngine::~ConversionEngine() {
    if (run_) run_->stop = true;
    JoinWorkers();
}

bool ConversionEngine::Start(RunRequest request) {
    if (state_ != State::Idle) return false;
    auto run = std::make_shared<Run>();
    run->request = std::move(request);
    run->classes = classes_;
    const int jobCount = static_cast<int>(run->request.jobs.size());
    const int workers = std::clamp(run->request.jobsAtOnce, 1, std::max(jobCount, 1));
    state_ = State::Running;
    run_ = run;
    if (jobCount == 0) {
        QMetaObject::invokeMethod(this, &ConversionEngine::OnWorkersDone, Qt::QueuedConnection);
        return true;
    }
    run->workersLeft = workers;
    for (int i = 0; i < workers; ++i) {
        run->workers.emplace_back([this, run] { Work(run); });
        // Named, so that the process's threads (top -H, a debugger) tell the workers apart.
        pthread_setname_np(run->workers.back().native_handle(), kWorkerThreadName);
    }
    return true;
}

void ConversionEngine::Stop() {
    if (state_ != State::Running) return;
    state_ = State::Stopping;
    run_->stop = true;
}

void ConversionEngine::Work(const std::shared_ptr<Run> &run) {
    const RunRequest &request = run->request;
    for (;;) {
        EngineJob job;
        std::string output;
        {
            // Jobs start, and reserve their names, in list order.
            std::lock_guard lock(run->mutex);
            if (run->stop || run->next >= request.jobs.size()) break;
            job = request.jobs[run->next++];
            // Each folder the run writes in, before its first name is chosen there.
            if (const std::string folder = OutputFolderFor(job, request.outputFolder, request.settings);
                run->cleaned.insert(folder).second)
                PartialOutput::RemoveStale(folder);
            output = run->names.Reserve(job, request.outputFolder, request.settings, request.format);
            QMetaObject::invokeMethod(this, [this, id = job.id] { emit jobStarted(id); }, Qt::QueuedConnection);
        }
        JobConversion conversion(request, run->classes, run->names, run->stop);
        const JobResult result = conversion.Run(job, output, [this, id = job.id](int percent) {
            QMetaObject::invokeMethod(this, [this, id, percent] { emit jobProgress(id, percent); },
                                      Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(this, [this, result] { emit jobFinished(result); }, Qt::QueuedConnection);
    }
    std::lock_guard lock(run->mutex);
    // The last worker out reports the end, after everything it and the others posted.
    if (--run->workersLeft == 0)
        QMetaObject::invokeMethod(this, &ConversionEngine::OnWorkersDone, Qt::QueuedConnection);
}

void ConversionEngine::OnWorkersDone() {
    JoinWorkers();
    run_.reset();
    state_ = State::Idle;
    emit runEnded();
}

void ConversionEngine::JoinWorkers() {
    if (!run_) return;
    for (std::thread &worker : run_->workers)
        if (worker.joinable()) worker.join();
}

}  // namespace sonvera
