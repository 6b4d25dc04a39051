#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "EngineJob.h"
#include "JobResult.h"
#include "components/ComponentClasses.h"
#include "components/OutputFormats.h"
#include "settings/OutputSettings.h"
#include "threads/WorkerThreads.h"

namespace sonvera {

// Everything a run works from, taken when it starts.
struct ReservedOutput;
class LoudnessMeter;

struct RunRequest {
    std::vector<EngineJob> jobs;  // in list order
    OutputSettings settings;
    OutputFormat format = OutputFormat::Mp3;
    std::string outputFolder;  // ends in '/'
    int jobsAtOnce = 1;
};

// The name of each worker thread of a run.
inline constexpr const char *kWorkerThreadName = "sonvera-job";

// Converts the jobs of a run on worker threads, in list order, as many at
// once as the request allows. It lives on the thread that created it and
// reports there through its signals, which the workers post as queued
// events: that thread only has to run its event loop.
class ConversionEngine : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Running, Stopping };

    explicit ConversionEngine(QObject *parent = nullptr);
    // Stops a run and waits for its workers (each ends after its current block).
    ~ConversionEngine() override;

    State state() const { return state_; }
    bool idle() const { return state_ == State::Idle; }

    // Starts a run; false when one is still going on.
    bool Start(RunRequest request);
    // Every running job stops after its current block; no further job starts.
    void Stop();

    // Tests put components of their own between the engine and the real ones.
    void SetComponentClasses(const ComponentClasses &classes) { classes_ = classes; }
    const ComponentClasses &componentClasses() const { return classes_; }

signals:
    void jobStarted(std::uint64_t id);
    void jobProgress(std::uint64_t id, int percent);
    void jobFinished(const sonvera::JobResult &result);
    // The last worker has ended; the engine is idle again.
    void runEnded();

private:
    struct Run;
    void Work(Run &run, std::stop_token stop);
    // Records a finished job with its album; the album's last job writes the album's gain to all of them.
    static void AddAlbumLoudness(Run &run, const EngineJob &job, JobResult &result,
                                 std::shared_ptr<const LoudnessMeter> measurement);
    // The output name of the job at `index`, chosen in list order.
    ReservedOutput TakeName(Run &run, std::size_t index);
    void OnWorkersDone();

    State state_ = State::Idle;
    ComponentClasses classes_;
    std::shared_ptr<Run> run_;
    // Last, so that the workers have ended before anything else goes.
    WorkerThreads workers_;
};

}  // namespace sonvera
