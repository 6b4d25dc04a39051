/*
 * Runs a conversion on worker threads that share one Run. Each worker takes the next job index
 * under a short lock, then waits its turn to reserve an output name in list order. It then
 * converts or skips the job and posts jobStarted, jobProgress and jobFinished as queued calls to
 * the engine's thread. When loudness is measured, every finished job is also recorded with its
 * album, and the job that completes an album writes the album gain. Each worker's function
 * captures the Run's shared_ptr by value.
 */
#include "ConversionEngine.h"

#include <algorithm>
#include <condition_variable>
#include <optional>
#include <set>

#include "AlbumTagWriter.h"
#include "JobConversion.h"
#include "OutputNaming.h"
#include "PartialOutput.h"
#include "threads/Mutex.h"

namespace sonvera {

// What the workers of one run share.
struct ConversionEngine::Run {
    explicit Run(RunRequest runRequest) : request(std::move(runRequest)), names(SourcesOf(request.jobs)) {
        // The album gatherer exists only when ReplayGain is non-zero. Its constructor counts each
        // album's jobs up front, so that Finish can tell which job is the last.
        if (request.settings.ReplayGain != 0) albums.emplace(request.jobs);
    }

    static std::vector<std::string> SourcesOf(const std::vector<EngineJob> &jobs) {
        std::vector<std::string> sources;
        for (const EngineJob &job : jobs) sources.push_back(job.sourcePath);
        return sources;
    }

    RunRequest request;
    ComponentClasses classes;
    OutputReservations names;
    // With loudness measured: the albums whose gain comes when their last job is done.
    std::optional<AlbumLoudness> albums;

    // Taking the next job is all that happens under this one.
    Mutex queueMutex;
    std::size_t next GUARDED_BY(queueMutex) = 0;

    // Jobs choose their names in list order, each in its turn after the one before.
    Mutex namingMutex;
    std::condition_variable namingTurn;
    // The number of jobs that have reserved names. The job at `index` waits until this equals its
    // index, so names follow list order even when workers race after taking their jobs.
    std::size_t named GUARDED_BY(namingMutex) = 0;
    std::set<std::string> cleaned GUARDED_BY(namingMutex);  // the folders rid of what killed runs left
};

ConversionEngine::ConversionEngine(QObject *parent) : QObject(parent) {}

ConversionEngine::~ConversionEngine() = default;

bool ConversionEngine::Start(RunRequest request) {
    if (state_ != State::Idle) return false;
    auto run = std::make_shared<Run>(std::move(request));
    // Copied at start, so a SetComponentClasses call during a run does not reach its workers.
    run->classes = classes_;
    const int jobCount = static_cast<int>(run->request.jobs.size());
    // At most one worker per job, and at least one when there are jobs. For example, jobsAtOnce 4
    // with 2 jobs gives 2 workers, and 0 with 5 jobs gives 1. With no jobs there are no workers.
    const int workers = jobCount == 0 ? 0 : std::clamp(run->request.jobsAtOnce, 1, jobCount);
    state_ = State::Running;
    run_ = run;
    workers_.Start(
        workers, kWorkerThreadName, [this, run](std::stop_token stop, int) { Work(*run, stop); },
        [this] { OnWorkersDone(); });
    return true;
}

void ConversionEngine::Stop() {
    // Only a running run can be stopped, and a second Stop while stopping does nothing.
    if (state_ != State::Running) return;
    state_ = State::Stopping;
    workers_.RequestStop();
}

void ConversionEngine::Work(Run &run, std::stop_token stop) {
    const RunRequest &request = run.request;
    for (;;) {
        std::size_t index = 0;
        {
            MutexLock lock(run.queueMutex);
            // The stop is checked under the same lock as taking an index, so no job is taken once
            // a stop is seen. Jobs already taken see it through their stop token.
            if (stop.stop_requested() || run.next >= request.jobs.size()) break;
            index = run.next++;
        }
        const EngineJob &job = request.jobs[index];
        // The name is reserved first. Its use decides whether the job converts or is skipped
        // because the output exists.
        const ReservedOutput output = TakeName(run, index);
        JobResult result;
        std::shared_ptr<const LoudnessMeter> measurement;
        if (output.use == ReservedOutput::Use::Skip) {
            // Nothing is read or written for it.
            result.id = job.id;
            result.outcome = JobOutcome::Skipped;
            result.reason = "\"" + output.path + "\" exists already";
            result.outputPath = output.path;
        } else {
            JobConversion conversion(request, run.classes, run.names, stop);
            // The progress callback runs on the worker, so it posts the signal to the engine's
            // thread instead of emitting it here.
            result = conversion.Run(job, output, [this, id = job.id](int percent) {
                QMetaObject::invokeMethod(
                    this, [this, id, percent] { emit jobProgress(id, percent); }, Qt::QueuedConnection);
            });
            measurement = conversion.Measurement();
        }
        // Done before jobFinished is posted, so that a failure to write the album gain can still
        // change this job's result.
        if (run.albums) AddAlbumLoudness(run, job, result, measurement);
        QMetaObject::invokeMethod(
            this, [this, result] { emit jobFinished(result); }, Qt::QueuedConnection);
    }
}

void ConversionEngine::AddAlbumLoudness(Run &run, const EngineJob &job, JobResult &result,
                                        std::shared_ptr<const LoudnessMeter> measurement) {
    const auto album = run.albums->Finish(job, std::move(measurement), result.outputPath);
    // Nothing more happens unless this job completed an album with at least one converted output.
    if (!album) return;
    // The album's other jobs were reported already: its last one tells what went wrong.
    if (std::string failure = WriteAlbumLoudness(*album, run.request.format, run.classes); !failure.empty()) {
        result.outcome = JobOutcome::Failed;
        result.reason = std::move(failure);
    }
}

ReservedOutput ConversionEngine::TakeName(Run &run, std::size_t index) {
    const RunRequest &request = run.request;
    const EngineJob &job = request.jobs[index];
    MutexLock lock(run.namingMutex);
    while (run.named != index) lock.Wait(run.namingTurn);
    // Each folder the run writes in, before its first name is chosen there.
    if (const std::string folder = OutputFolderFor(job, request.outputFolder, request.settings);
        run.cleaned.insert(folder).second)
        PartialOutput::RemoveStale(folder);
    // Reserve runs under the naming lock, so jobs that want the same name see each other's
    // reservations in list order.
    ReservedOutput output = run.names.Reserve(job, request.outputFolder, request.settings, request.format,
                                              ExistingOutputRuleOf(request.settings.ExistingOutputs));
    // Posted while this job still holds its turn, so jobStarted events arrive in list order.
    QMetaObject::invokeMethod(
        this, [this, id = job.id] { emit jobStarted(id); }, Qt::QueuedConnection);
    ++run.named;
    // notify_all wakes every waiting worker, because only the one whose index now equals named may
    // go on.
    run.namingTurn.notify_all();
    return output;
}

void ConversionEngine::OnWorkersDone() {
    // run_ is reset and the state is Idle before runEnded is emitted, so a handler of that signal
    // can Start a new run.
    run_.reset();
    state_ = State::Idle;
    emit runEnded();
}

}  // namespace sonvera
