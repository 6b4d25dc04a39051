#include "AddingEngine.h"

#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <optional>
#include <utility>

#include "CueJobs.h"
#include "components/ComponentRegistry.h"
#include "threads/Mutex.h"

namespace sonvera {
namespace {

// Rows handed over in one delivery: appending them must stay a short stretch
// for the receiving thread.
constexpr std::size_t kMaxBatch = 64;
constexpr int kMaxWorkers = 4;
constexpr const char *kAddingThreadName = "sonvera-add";

}  // namespace

// What the walk, the workers and the deliveries of one start share.
struct AddingEngine::Work {
    struct Slot {
        SourceCandidate candidate;
        bool done = false;
        std::vector<ConvertJob> jobs;  // a cue sheet gives one a track
        std::string failure;           // why there is none
    };

    std::vector<AddPath> paths;
    std::string outputFolder;
    ComponentClasses classes;

    Mutex mutex;
    std::condition_variable changed;
    std::deque<Slot> files GUARDED_BY(mutex);     // the files found and not yet delivered, in walk order
    std::size_t delivered GUARDED_BY(mutex) = 0;  // the number of the first slot
    std::size_t nextToProbe GUARDED_BY(mutex) = 0;
    bool walkEnded GUARDED_BY(mutex) = false;
    bool deliveryPosted GUARDED_BY(mutex) = false;
};

AddingEngine::AddingEngine(QObject *parent) : QObject(parent) {}

AddingEngine::~AddingEngine() { Cancel(); }

bool AddingEngine::Start(std::vector<AddPath> paths, std::string outputFolder) {
    if (work_) return false;
    auto work = std::make_shared<Work>();
    work->paths = std::move(paths);
    work->outputFolder = std::move(outputFolder);
    work->classes = classes_;
    const int workers = workerCount_ > 0 ? workerCount_ : std::clamp(QThread::idealThreadCount(), 1, kMaxWorkers);
    work_ = work;
    cancelled_ = false;
    threads_.Start(
        workers + 1, kAddingThreadName,
        [this, work](std::stop_token stop, int index) {
            if (index == 0)
                Walk(*work, stop);
            else
                Probe(work, stop);
        },
        [this] { FinishIfDone(); });
    return true;
}

void AddingEngine::Cancel() {
    if (!work_ || cancelled_) return;
    cancelled_ = true;
    threads_.RequestStop();
    // Taken after the stop, so that no worker is between its test of the stop and its wait.
    MutexLock lock(work_->mutex);
    work_->changed.notify_all();
}

void AddingEngine::AddAndWait(std::vector<AddPath> paths, std::string outputFolder) {
    if (!Start(std::move(paths), std::move(outputFolder))) return;
    QEventLoop loop;
    connect(this, &AddingEngine::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void AddingEngine::Walk(Work &work, std::stop_token stop) {
    // A cancel ends the walk at the next file or folder, even in folders with nothing to add.
    ExpandAddPaths(
        work.paths,
        [&work, &stop](const SourceCandidate &file) {
            MutexLock lock(work.mutex);
            work.files.push_back({file, false, {}, {}});
            work.changed.notify_one();
            return !stop.stop_requested();
        },
        [&stop] { return !stop.stop_requested(); }, work.outputFolder);
    MutexLock lock(work.mutex);
    work.walkEnded = true;
    work.changed.notify_all();
}

void AddingEngine::Probe(const std::shared_ptr<Work> &work, std::stop_token stop) {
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
            MutexLock lock(work->mutex);
            while (!stop.stop_requested() && !work->walkEnded &&
                   work->nextToProbe >= work->delivered + work->files.size())
                lock.Wait(work->changed);
            if (stop.stop_requested() || work->nextToProbe >= work->delivered + work->files.size()) break;
            number = work->nextToProbe++;
            file = work->files[number - work->delivered].candidate;
        }
        std::string failure = !file.failure.empty() ? file.failure : notMade;
        std::vector<ConvertJob> jobs;
        if (failure.empty()) jobs = ProbeSourceJobs(components, file.path, &failure);
        for (ConvertJob &job : jobs) job.relativeFolder = file.relativeFolder;
        MutexLock lock(work->mutex);
        Work::Slot &slot = work->files[number - work->delivered];
        slot.jobs = std::move(jobs);
        slot.failure = std::move(failure);
        slot.done = true;
        if (number == work->delivered && !std::exchange(work->deliveryPosted, true)) PostDelivery(work);
    }
}

void AddingEngine::PostDelivery(const std::shared_ptr<Work> &work) {
    QMetaObject::invokeMethod(
        this, [this, work] { Deliver(work); }, Qt::QueuedConnection);
}

void AddingEngine::Deliver(const std::shared_ptr<Work> &work) {
    if (work != work_) return;
    AddedBatch batch;
    {
        MutexLock lock(work->mutex);
        while (!cancelled_ && !work->files.empty() && work->files.front().done &&
               batch.jobs.size() + batch.failures.size() < kMaxBatch) {
            Work::Slot &slot = work->files.front();
            if (!slot.jobs.empty()) {
                for (ConvertJob &job : slot.jobs) batch.jobs.push_back(std::move(job));
            } else {
                batch.failures.push_back({slot.candidate.path, std::move(slot.failure)});
                if (slot.candidate.chosen) batch.refused.push_back(slot.candidate.path);
            }
            work->files.pop_front();
            ++work->delivered;
        }
        work->deliveryPosted = false;
        // More is ready: the rest goes in a later stretch, after whatever else waits.
        if (!cancelled_ && !work->files.empty() && work->files.front().done) {
            work->deliveryPosted = true;
            PostDelivery(work);
        }
    }
    if (!batch.jobs.empty() || !batch.failures.empty()) emit added(batch);
    FinishIfDone();
}

// Once the walk and the workers have ended, and the last delivery is out.
void AddingEngine::FinishIfDone() {
    if (!work_ || threads_.running()) return;
    {
        MutexLock lock(work_->mutex);
        if (work_->deliveryPosted || (!cancelled_ && !work_->files.empty())) return;
    }
    work_.reset();
    emit finished();
}

}  // namespace sonvera
