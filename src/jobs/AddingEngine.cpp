#include "AddingEngine.h"

#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "SourceProbe.h"
#include "components/ComponentRegistry.h"

namespace sonvera {
namespace {

// Rows handed over in one delivery: appending them must stay a short stretch
// for the receiving thread.
constexpr std::size_t kMaxBatch = 64;
constexpr int kMaxWorkers = 4;

}  // namespace

// What the walk, the workers and the deliveries of one start share.
struct AddingEngine::Work {
    struct Slot {
        SourceCandidate candidate;
        bool done = false;
        std::optional<ConvertJob> job;
        std::string failure;  // why there is no job
    };

    std::vector<AddPath> paths;
    std::string outputFolder;
    ComponentClasses classes;
    std::atomic<bool> stop{false};

    std::mutex mutex;  // guards everything below
    std::condition_variable changed;
    std::deque<Slot> files;   // the files found and not yet delivered, in walk order
    std::size_t delivered = 0;  // the number of the first slot
    std::size_t nextToProbe = 0;
    bool walkEnded = false;
    bool deliveryPosted = false;
    int threadsRunning = 0;

    // Touched by the engine's own thread only.
    std::vector<std::thread> threads;
    bool threadsEnded = false;
};

AddingEngine::AddingEngine(QObject *parent) : QObject(parent) {}

AddingEngine::~AddingEngine() {
    Cancel();
    JoinThreads();
}

bool AddingEngine::Start(std::vector<AddPath> paths, std::string outputFolder) {
    if (work_) return false;
    auto work = std::make_shared<Work>();
    work->paths = std::move(paths);
    work->outputFolder = std::move(outputFolder);
    work->classes = classes_;
    const int workers = workerCount_ > 0 ? workerCount_ : std::clamp(QThread::idealThreadCount(), 1, kMaxWorkers);
    work_ = work;
    cancelled_ = false;
    work->threadsRunning = workers + 1;
    work->threads.emplace_back([this, work] { Walk(work); });
    for (int i = 0; i < workers; ++i) work->threads.emplace_back([this, work] { Probe(work); });
    return true;
}

void AddingEngine::Cancel() {
    if (!work_ || cancelled_) return;
    cancelled_ = true;
    std::lock_guard lock(work_->mutex);
    work_->stop = true;
    work_->changed.notify_all();
}

void AddingEngine::AddAndWait(std::vector<AddPath> paths, std::string outputFolder) {
    if (!Start(std::move(paths), std::move(outputFolder))) return;
    QEventLoop loop;
    connect(this, &AddingEngine::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void AddingEngine::Walk(const std::shared_ptr<Work> &work) {
    // A cancel ends the walk at the next file or folder, even in folders with nothing to add.
    ExpandAddPaths(
        work->paths,
        [&work](const SourceCandidate &file) {
            std::lock_guard lock(work->mutex);
            work->files.push_back({file, false, std::nullopt, {}});
            work->changed.notify_one();
            return !work->stop;
        },
        [&work] { return !work->stop; }, work->outputFolder);
    {
        std::lock_guard lock(work->mutex);
        work->walkEnded = true;
        work->changed.notify_all();
    }
    ThreadEnded(work);
}

void AddingEngine::Probe(const std::shared_ptr<Work> &work) {
    AudioComponents components;
    std::string notMade;  // why nothing can be opened: every file is left out
    try {
        components.reader = CreateInstance<AudioFile2>(work->classes.reader);
        components.wmaFile = CreateInstance<WMAFile2>(work->classes.wmaFile);
        components.tags = CreateInstance<DuvuvAraruruzeze2>(work->classes.tags);
    } catch (const ComponentError &error) {
        notMade = error.what();
    }
    for (;;) {
        SourceCandidate file;
        std::size_t number = 0;
        {
            std::unique_lock lock(work->mutex);
            work->changed.wait(lock, [&work] {
                return work->stop || work->walkEnded || work->nextToProbe < work->delivered + work->files.size();
            });
            if (work->stop || work->nextToProbe >= work->delivered + work->files.size()) break;
            number = work->nextToProbe++;
            file = work->files[number - work->delivered].candidate;
        }
        std::string failure = !file.failure.empty() ? file.failure : notMade;
        std::optional<ConvertJob> job = failure.empty() ? ProbeSource(components, file.path, &failure) : std::nullopt;
        if (job) job->relativeFolder = file.relativeFolder;
        std::lock_guard lock(work->mutex);
        Work::Slot &slot = work->files[number - work->delivered];
        slot.job = std::move(job);
        slot.failure = std::move(failure);
        slot.done = true;
        if (number == work->delivered) PostDelivery(work);
    }
    ThreadEnded(work);
}

// Called with the mutex held.
void AddingEngine::PostDelivery(const std::shared_ptr<Work> &work) {
    if (work->deliveryPosted) return;
    work->deliveryPosted = true;
    QMetaObject::invokeMethod(this, [this, work] { Deliver(work); }, Qt::QueuedConnection);
}

void AddingEngine::ThreadEnded(const std::shared_ptr<Work> &work) {
    std::lock_guard lock(work->mutex);
    // The last one out reports, after every delivery any of them posted.
    if (--work->threadsRunning > 0) return;
    QMetaObject::invokeMethod(
        this,
        [this, work] {
            if (work != work_) return;
            work->threadsEnded = true;
            FinishIfDone();
        },
        Qt::QueuedConnection);
}

void AddingEngine::Deliver(const std::shared_ptr<Work> &work) {
    if (work != work_) return;
    AddedBatch batch;
    {
        std::lock_guard lock(work->mutex);
        while (!cancelled_ && !work->files.empty() && work->files.front().done &&
               batch.jobs.size() + batch.failures.size() < kMaxBatch) {
            Work::Slot &slot = work->files.front();
            if (slot.job) {
                batch.jobs.push_back(std::move(*slot.job));
            } else {
                batch.failures.push_back({slot.candidate.path, std::move(slot.failure)});
                if (slot.candidate.chosen) batch.refused.push_back(slot.candidate.path);
            }
            work->files.pop_front();
            ++work->delivered;
        }
        work->deliveryPosted = false;
        // More is ready: the rest goes in a later stretch, after whatever else waits.
        if (!cancelled_ && !work->files.empty() && work->files.front().done) PostDelivery(work);
    }
    if (!batch.jobs.empty() || !batch.failures.empty()) emit added(batch);
    FinishIfDone();
}

void AddingEngine::FinishIfDone() {
    if (!work_ || !work_->threadsEnded) return;
    {
        std::lock_guard lock(work_->mutex);
        if (work_->deliveryPosted || (!cancelled_ && !work_->files.empty())) return;
    }
    JoinThreads();
    work_.reset();
    emit finished();
}

void AddingEngine::JoinThreads() {
    if (!work_) return;
    for (std::thread &thread : work_->threads)
        if (thread.joinable()) thread.join();
}

}  // namespace sonvera
